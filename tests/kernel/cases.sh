# The kernel tier's cases, run by busybox sh inside the guest with the IR decoders loaded. Each prints one
# line on the console: "KT-CASE name pass|fail detail". The device is Debian's rc-loopback: what is written
# to it comes back to its readers, through the kernel's decoders too.

export XDG_RUNTIME_DIR=/run/user/0
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
# Where plays keep the last RC-5 and RC-6 toggle per port.
export XDG_STATE_HOME=/tmp/kt/state
mkdir -p /tmp/kt
cd /tmp/kt

# Protocols the sampler, the kernel and ir-ctl all know, with a code each, and the carrier ir-ctl sends
# them at. rc6_6a_32's customer is none that the kernel names rc6_mce (see rule_rc6_mce_customers).
CODES="nec:0x408 necx:0x40408 nec32:0x12345678 sony12:0x10015 sony15:0x8a0015 sony20:0x1a0015 rc5:0x1e01
       rc6_0:0x1e01 jvc:0x1234 rc6_6a_20:0xa1234 rc6_6a_24:0xa12345 rc6_6a_32:0x80221234 rc6_mce:0x800f0410
       rc5x_20:0x1a2b3c rc5_sz:0x25c3 sanyo:0x12345 sharp:0x1e2a"
# Ours that ir-ctl does not send: played by us only, and decoded by the kernel where it has the decoder.
PLAYED_ONLY="rc_mm_12:0xa5c rc_mm_24:0x1a2b3c rc_mm_32:0x12345678"
# The kernel's that we do not know: a recording of ir-ctl's send must name nothing. (ir-ctl 1.22 parses
# XMP codes but has no encoder for them.)
UNKNOWN_TO_US="xmp:0x0 imon:0x7f1"
carrier_of() {
  case $1 in
    sony*) echo 40000 ;;
    rc5* | rc6*) echo 36000 ;;
    *) echo 38000 ;;
  esac
}

report() { echo "KT-CASE $1 $2 $3"; }

# expect NAME GOT WANT: passes when the two are equal.
expect() {
  if [ "$2" = "$3" ]; then report "$1" pass "$2"; else report "$1" fail "got: $2; want: $3"; fi
}

# check NAME DETAIL COMMAND...: passes when the command succeeds.
check() {
  name=$1 detail=$2
  shift 2
  if "$@"; then report "$name" pass "$detail"; else report "$name" fail "$detail"; fi
}

load_device() {
  insmod /modules/rc-loopback.ko
  RC=$(ls -d /sys/class/rc/rc* | head -n 1)
  enable_decoders
  DEV=/dev/$(ls "$RC" | grep '^lirc' | head -n 1)
}

enable_decoders() {
  echo "+nec +rc-5 +rc-5-sz +rc-6 +jvc +sony +sanyo +sharp +xmp +imon" >"$RC/protocols"
  # Debian's kernel is built without the RC-MM decoder.
  ! grep -q 'rc-mm' "$RC/protocols" || echo "+rc-mm" >"$RC/protocols"
}

# A device as the module makes it, whatever an earlier case left behind.
fresh_device() {
  rmmod rc-loopback 2>/dev/null
  load_device
}

wait_for() {
  tries=0
  until grep -q "$2" "$1" 2>/dev/null; do
    tries=$((tries + 1))
    [ $tries -lt 300 ] || return 1
    sleep 0.05
  done
}

# The scancode of the given protocol that the kernel's decoders make of what the command sends, or, when
# there is none, all they made of it ("none" for nothing): another decoder may name the signal as well.
# The same code again before the kernel's key-up time comes flagged as a repeat: decoded all the same.
# The decoders wait for nothing first: with carrier reports on, the loopback hands the silence after a
# signal to readers as a second carrier report, so the decoders never see the signal end; after a
# recording they lose the next frame. A lone pulse ends what they wait for.
kernel_named() {
  protocol=$1
  shift
  ir-ctl -d "$DEV" -e 1,2 -s lone-pulse.txt
  lircprobe "$DEV" scancode 300 "$@" 2>/dev/null | sed -n 's/^scancode \([^ ]*\).*/\1/p' >named.txt
  grep -m 1 "^$protocol:" named.txt || echo "$(xargs <named.txt)" | sed 's/^$/none/'
}
echo 'pulse 100' >lone-pulse.txt

# The pulses and spaces that a MODE2 reader is given while the command runs, from the first pulse on.
values_read() {
  lircprobe "$DEV" mode2 300 "$@" 2>/dev/null | awk '/^pulse/ { started = 1 } started && /^(pulse|space) /'
}

# What a run may leave changed: the receive timeout; whether the narrowband receiver is in use (a send
# on transmitter 1 alone comes back only then, so the wideband receiver is off); whether carrier reports
# are on.
device_state() {
  timeout=$(lircprobe "$DEV" timeout)
  narrow=$(lircprobe "$DEV" mode2 200 ir-ctl -d "$DEV" -e 1 -S nec:0x408 | grep -c '^pulse ')
  reports=$(lircprobe "$DEV" mode2 200 ir-ctl -d "$DEV" -e 1,2 -S nec:0x408 | grep -c '^carrier ')
  wideband=on
  [ "$narrow" -eq 0 ] || wideband=off
  carrier=off
  [ "$reports" -eq 0 ] || carrier=on
  echo "$timeout, wideband $wideband, carrier reports $carrier"
}

start_recording() {
  : >rec.out
  : >rec.err
  pulsrec.exe "$@" >rec.out 2>rec.err &
  REC=$!
  wait_for rec.out "Recording into"
}

finish_recording() {
  wait $REC
  STATUS=$?
}

body_values() { grep -E '^(pulse|space) ' "$1"; }

# The state files that runs left behind: what a run changed on a device and has not put back yet.
state_files() { ls "$XDG_RUNTIME_DIR/quorvane" 2>/dev/null | grep -v '\.lock$' | xargs; }

OLD='Old      kept'
keep_file() { printf '%s\npulse 1\n' "$OLD" >keep.but; }
kept() { [ "$(cat keep.but)" = "$(printf '%s\npulse 1' "$OLD")" ]; }

load_device

# The kernel's rules, as the sampler and the fakes must take them.
expect rule_even_count_refused "$(lircprobe "$DEV" send 500 500)" "refused: Invalid argument"
expect rule_over_500ms_refused "$(lircprobe "$DEV" send $(seq -s ' ' 51 | sed 's/[0-9]\+/10000/g'))" \
  "refused: Invalid argument"
expect rule_over_1024_values_refused "$(lircprobe "$DEV" send $(seq -s ' ' 1025 | sed 's/[0-9]\+/100/g'))" \
  "refused: Invalid argument"
sent=$(lircprobe "$DEV" send $(seq -s ' ' 49 | sed 's/[0-9]\+/10000/g'))
check rule_write_waits_for_the_signal "49 values of 10 ms: $sent" \
  test "$(echo "$sent" | awk '{ print ($5 >= 490) }')" = 1
arrived=$(values_read sh -c "lircprobe $DEV send $(seq -s ' ' 599 | sed 's/[0-9]\+/300/g') >/dev/null" | wc -l)
expect rule_queue_holds_512_events "599 values written at once, $arrived arrive" \
  "599 values written at once, 511 arrive"
timeout=$(lircprobe "$DEV" timeout | sed 's/timeout //')
expect rule_second_carrier_report_is_the_timeout \
  "$(lircprobe "$DEV" mode2-carrier 300 ir-ctl -d "$DEV" -e 1,2 -S nec:0x408 |
     grep -v '^status' | tail -n 3 | sed 's/^pulse .*/pulse/' | xargs)" "carrier 38000 pulse carrier $timeout"
expect rule_decoders_decode_nothing_under_carrier_reports \
  "$(lircprobe "$DEV" mode2-carrier 300 lircprobe "$DEV" scancode 300 ir-ctl -d "$DEV" -e 1,2 -S nec:0x408 |
     grep -c '^scancode')" 0
expect rule_pulse_over_50ms_is_an_overflow \
  "$(lircprobe "$DEV" mode2 300 lircprobe "$DEV" send 60000 1000 500 | grep -c '^overflow')" 1
printf 'pulse 40\n' >glitch.txt
expect rule_40us_pulse_comes_back_alone \
  "$(lircprobe "$DEV" mode2 300 ir-ctl -d "$DEV" -e 1,2 -s glitch.txt |
     awk '/^pulse/ { on = 1 } on && !/^status/' | xargs)" "pulse 40 timeout $timeout"

# Our scancode lines, played and decoded by the kernel. What it decoded is kept for the round-trip lines.
for code in $CODES; do
  printf 'Hand     made\nscancode %s\n' "$code" >play.but
  kernel_named "${code%%:*}" pulsrec.exe play.but C1 >"kernel_${code%%:*}"
  expect "play_${code%%:*}" "$(cat "kernel_${code%%:*}")" "$code"
done
for code in $PLAYED_ONLY; do
  protocol=${code%%:*}
  echo "no decoder in this kernel" >"kernel_$protocol"
  grep -q 'rc-mm' "$RC/protocols" || continue
  printf 'Hand     made\nscancode %s\n' "$code" >play.but
  kernel_named "$protocol" pulsrec.exe play.but C1 >"kernel_$protocol"
  expect "play_$protocol" "$(cat "kernel_$protocol")" "$code"
done

# ir-ctl's codes recorded by us, with the carrier they were sent at, and the recording played back.
# record_sent_by FILE COMMAND...: what the command sends, recorded by us; SENT is its status, its errors
# in irctl.err. record_sent FILE CODE: ir-ctl's send of the code.
record_sent_by() {
  rm -f "$1"
  start_recording "$1" q C1 !100 =2560 +500
  shift
  "$@" 2>irctl.err
  SENT=$?
  finish_recording
}
record_sent() { record_sent_by "$1" ir-ctl -d "$DEV" -e 1,2 -S "$2"; }
for code in $CODES; do
  protocol=${code%%:*}
  record_sent "rec_$protocol.but" "$code"
  expect "record_$protocol" "$STATUS $(sed -n 's/.*, \([a-z0-9_]*:0x[0-9a-f]*\)$/\1/p' rec.out)" "0 $code"
  expect "record_carrier_$protocol" "$(sed -n 's/^carrier //p' "rec_$protocol.but")" "$(carrier_of "$protocol")"
  expect "replay_$protocol" "$(kernel_named "$protocol" pulsrec.exe "rec_$protocol.but" C1)" "$code"
done

# Whether ir-ctl still cannot send them; if it can, what we make of its send.
for code in $PLAYED_ONLY; do
  protocol=${code%%:*}
  record_sent "rec_$protocol.but" "$code"
  if [ $SENT -eq 0 ]; then
    expect "record_$protocol" "$STATUS $(sed -n 's/.*, \([a-z0-9_]*:0x[0-9a-f]*\)$/\1/p' rec.out)" "0 $code"
  else
    echo "ir-ctl cannot send it: $(head -n 1 irctl.err)" >"ours_$protocol"
  fi
done

# What the kernel names and we do not know is recorded raw, never under another protocol's name.
for code in $UNKNOWN_TO_US; do
  protocol=${code%%:*}
  kernel_named "$protocol" ir-ctl -d "$DEV" -e 1,2 -S "$code" >"kernel_$protocol"
  record_sent "rec_$protocol.but" "$code"
  if [ $SENT -ne 0 ]; then
    echo "ir-ctl cannot send it: $(head -n 1 irctl.err)" >"ours_$protocol"
    continue
  fi
  named=$(sed -n 's/.*, \([a-z0-9_]*:0x[0-9a-f]*\)$/\1/p' rec.out)
  expect "record_names_nothing_$protocol" "$STATUS ${named:-raw}" "0 raw"
done

# The kernel takes two more 32-bit RC-6 customers besides the Media Center's 0x800f for its rc6_mce, with
# bit 15 as their toggle: 0x8034 and 0x8046 (remotes that flip that bit at every press). ir-ctl and we
# name them rc6_6a_32, bit 15 a data bit. The rule, and the lines of the disagreement:
for code in rc6_6a_32:0x80349234 rc6_6a_32:0x80469234; do
  protocol=${code%%:*}
  customer=$(echo "$code" | cut -c 13-16)
  printf 'Hand     made\nscancode %s\n' "$code" >play.but
  kernel_named rc6_mce pulsrec.exe play.but C1 >"kernel_$customer"
  expect "rule_rc6_mce_customers_$customer" "$(cat "kernel_$customer")" "rc6_mce:0x${customer}1234"
  record_sent "rec_$customer.but" "$code"
done

# One line per protocol for the record: its code, what the kernel decoded of our play of it (of ir-ctl's
# send for the protocols we do not know), and what we named ir-ctl's send of it, as describe says.
for code in $CODES $PLAYED_ONLY $UNKNOWN_TO_US rc6_6a_32:0x80349234 rc6_6a_32:0x80469234; do
  protocol=${code%%:*}
  case $code in *:0x8034* | *:0x8046*) protocol=$(echo "$code" | cut -c 13-16) ;; esac
  if [ -e "ours_$protocol" ]; then
    ours=$(cat "ours_$protocol")
  else
    ours=$(quorvane-sampler describe "rec_$protocol.but" | sed -n 's/^  decoded  //p')
  fi
  echo "KT-ROUNDTRIP ${code%%:*} $code | kernel: $(cat "kernel_$protocol") | ours: ${ours:-nothing}"
done
check record_prompt_says_hold_close "$(grep -i 'close' rec.out | head -n 1)" grep -qi 'close' rec.out

# LIRC's daemon, on the same device, sends the remote that we export of our buttons: each code the signal
# that our play of its button sends, recorded by us as the same code, and value for value as a reader gets
# it. A recording of one press goes out as its code's exact timings, which differ from the recorded ones by
# a few microseconds. Buttons with a scancode line and one recorded here, at the carriers of three remotes.
# The daemon takes the device for itself ('lirc' written to its protocols, so that the kernel's decoders do
# not decode beside it): our recordings are the judge, and the decoders come back after it.
printf 'NEC      by hand\nscancode nec:0x408\n' >lirc_nec.but
printf 'Sony     by hand\nscancode sony12:0x10015\n' >lirc_sony12.but
printf 'JVC      by hand\nscancode jvc:0x1234\n' >lirc_jvc.but
printf 'RC-5     by hand\nscancode rc5:0x1e01\n' >lirc_rc5.but
sed '1c NECX     recorded here' rec_necx.but >lirc_necx.but
LIRC_BUTTONS="nec:lirc_nec.but sony12:lirc_sony12.but jvc:lirc_jvc.but rc5:lirc_rc5.but necx:lirc_necx.but"
quorvane-sampler export lircd $(for button in $LIRC_BUTTONS; do echo "${button#*:}"; done) >exported.conf
# A button's code in the export is its caption; remote_of CODE: the remote that holds it.
caption_of() { head -n 1 "$1" | cut -c 1-9 | sed 's/ *$//'; }
remote_of() { awk -v code="$1" '/^  name / { remote = $2 } /^    name / && $2 == code { print remote }' exported.conf; }
# Remotes of the kinds that lircd sends besides SPACE_ENC and RAW_CODES, written from lircd.conf(5), one
# code each and no repeats to a press: imported as buttons, and loaded beside our export.
cat >kinds.conf <<'CONF'
begin remote
  name rc5tv
  bits 13
  flags RC5|CONST_LENGTH
  one 889 889
  zero 889 889
  plead 889
  toggle_bit_mask 0x800
  gap 113792
  frequency 36000
  begin codes
    KEY_POWER 0x100C
  end codes
end remote
begin remote
  name mce
  bits 16
  flags RC6|CONST_LENGTH
  header 2666 889
  one 444 444
  zero 444 444
  pre_data_bits 21
  pre_data 0x37FF0
  toggle_bit_mask 0x8000
  rc6_mask 0x100000000
  gap 105000
  frequency 36000
  begin codes
    KEY_POWER 0xFBF3
  end codes
end remote
begin remote
  name rcmmbox
  bits 24
  flags RCMM
  header 417 278
  zero 167 278
  one 167 444
  two 167 611
  three 167 778
  ptrail 167
  gap 50000
  frequency 36000
  begin codes
    KEY_1 0x123456
  end codes
end remote
begin remote
  name xmpbox
  bits 32
  flags XMP
  zero 210 760
  one 0 136
  ptrail 210
  pre_data_bits 32
  pre_data 0x1AB0C400
  pre 210 13800
  gap 80000
  begin codes
    KEY_OK 0x1F4422C0
  end codes
end remote
begin remote
  name spacefirst
  bits 8
  flags SPACE_FIRST
  header 2000 1000
  one 500 1500
  zero 500 500
  ptrail 500
  gap 30000
  begin codes
    KEY_B 0xC3
  end codes
end remote
begin remote
  name footed
  bits 8
  flags SPACE_ENC
  header 3000 1500
  one 500 1500
  zero 500 500
  ptrail 500
  foot 500 6000
  toggle_mask 0xFF
  gap 40000
  begin codes
    KEY_A 0xA5
  end codes
end remote
CONF
LIRC_KINDS="rc5tv:KEY_POWER mce:KEY_POWER rcmmbox:KEY_1 xmpbox:KEY_OK spacefirst:KEY_B footed:KEY_A"
mkdir kinds-import
(cd kinds-import && quorvane-sampler import ../kinds.conf >import.out 2>import.err)
cat exported.conf kinds.conf >lircd.conf
# The log's errors and warnings, but for its notes that it runs as root and that it opened its log.
lircd_complaints() { grep -E 'Error|Warning' lircd.log | grep -v -e 'Running as root' -e 'Log re-opened'; }
mkdir -p /run/lirc
: >lircd.options
lircd --nodaemon --options-file=lircd.options --driver=default --device="$DEV" --output=/run/lirc/lircd \
  --pidfile=/run/lirc/lircd.pid --logfile=/tmp/kt/lircd.log --loglevel=info lircd.conf &
LIRCD=$!
tries=0
until [ -S /run/lirc/lircd ] || [ $tries -ge 100 ]; do tries=$((tries + 1)); sleep 0.05; done
complaints=$(lircd_complaints)
check lircd_loads_our_export "$(grep -c 'begin remote' lircd.conf) remotes; complaints: ${complaints:-none}" \
  test -S /run/lirc/lircd -a -z "$complaints"
for button in $LIRC_BUTTONS; do
  protocol=${button%%:*} file=${button#*:}
  code=$(caption_of "$file")
  remote=$(remote_of "$code")
  sent="irsend --device=/run/lirc/lircd SEND_ONCE $remote $code"
  record_sent_by "lircd_$protocol.but" $sent
  expect "lircd_recorded_like_play_$protocol" \
    "$STATUS $(quorvane-sampler describe "lircd_$protocol.but" | sed -n 's/^  decoded  //p') at $(sed -n 's/^carrier //p' "lircd_$protocol.but")" \
    "0 $(quorvane-sampler describe "$file" | sed -n 's/^  decoded  //p') at $(carrier_of "$protocol")"
  # A play of a button with a toggle bit is a new press each time: its values alternate between plays.
  case $protocol in rc5*) continue ;; esac
  values_read pulsrec.exe "$file" C1 | sed 's/^[a-z]* //' >ours.values
  values_read $sent | sed 's/^[a-z]* //' >lircd.values
  if grep -q '^scancode ' "$file"; then
    check "lircd_sends_like_play_$protocol" "$(wc -l <lircd.values) values, the same; $remote $code" \
      cmp -s ours.values lircd.values
  else
    # far MOST: how many values are more than 1% apart (or missing on one side), and the largest difference.
    set -- $(paste ours.values lircd.values |
             awk '{ d = $1 - $2; if (d < 0) d = -d; if (d > most) most = d; if ($1 == "" || $2 == "" || d > $1 / 100) far++ }
                  END { print far + 0, most + 0 }')
    check "lircd_sends_like_play_$protocol" \
      "$(wc -l <lircd.values) values, $1 more than 1% apart, at most $2 µs apart; $remote $code" test "$1" = 0
  fi
done

# Each kind's code, the first press that irsend has lircd send of it, is value for value what our play of
# its imported button sends. irsend goes first: lircd also receives, and takes the toggle bits of what it
# receives for its next press. Our play sends the button's RC-5 or RC-6 toggle as imported only when no
# earlier play on the port left a toggle behind.
same_values() { test -s lircd.values && cmp -s ours.values lircd.values; }
first_difference() { paste ours.values lircd.values | awk '$1 != $2 { print ", value " NR ": " $1 " against " $2; exit }'; }
number=0
for kind in $LIRC_KINDS; do
  number=$((number + 1)) remote=${kind%%:*} code=${kind#*:}
  values_read irsend --device=/run/lirc/lircd SEND_ONCE "$remote" "$code" | sed 's/^[a-z]* //' >lircd.values
  cp "kinds-import/butt$number.but" kind_play.but
  rm -f "$XDG_STATE_HOME/quorvane/toggles"
  values_read pulsrec.exe kind_play.but C1 | sed 's/^[a-z]* //' >ours.values
  check "lircd_sends_like_play_of_import_$remote" \
    "$(wc -l <lircd.values) values against $(wc -l <ours.values)$(first_difference); $remote $code" same_values
done

# LIRC's recorder, mode2, writes what the daemon sends as text that we import: the buttons' codes again,
# one button each, the note it prints as root named and passed over.
mode2 --driver=default --device="$DEV" >lirc-mode2.txt 2>lirc-mode2.err &
MODE2=$!
wait_for lirc-mode2.err "Using device"
for button in $LIRC_BUTTONS; do
  code=$(caption_of "${button#*:}")
  irsend --device=/run/lirc/lircd SEND_ONCE "$(remote_of "$code")" "$code"
  sleep 0.2
done
kill $MODE2
wait $MODE2 2>/dev/null
mkdir lirc-import
(cd lirc-import && quorvane-sampler import ../lirc-mode2.txt >import.out 2>import.err; echo $? >status)
decoded_code() { quorvane-sampler describe "$1" 2>/dev/null | sed -n 's/^  decoded  \([^ ]*\).*/\1/p'; }
wanted=$(for button in $LIRC_BUTTONS; do decoded_code "${button#*:}"; done | xargs)
got=$(for number in 1 2 3 4 5; do decoded_code "lirc-import/butt$number.but"; done | xargs)
expect lircd_send_recorded_by_lirc_mode2_imported "status $(cat lirc-import/status): $got; $(head -n 1 lirc-import/import.err)" \
  "status 65: $wanted; ../lirc-mode2.txt line 1: \"Warning: Running as root.\" is none of carrier, duty_cycle, pulse, space, timeout, scancode, code, +N -N values, # or // comments; skipped"
kill $LIRCD
wait $LIRCD 2>/dev/null
enable_decoders

# A device's codes as irdb publishes them, of protocols that the kernel does not have: imported, each
# button played on the device and recorded by us, and the recording named with the code that was published.
cat >irdb.csv <<'CSV'
functionname,protocol,device,subdevice,function
Power,Mitsubishi,35,-1,12
Panasonic power,Panasonic,128,0,61
Denon mute,Denon,2,-1,28
RCA power,RCA,15,-1,42
Cable guide,G.I.Cable,1,-1,23
Proton menu,Proton,1,-1,2
Dish info,Dish_Network,5,3,12
Play,RECS80,3,-1,12
CSV
mkdir irdb-import
(cd irdb-import && quorvane-sampler import ../irdb.csv >import.out 2>import.err; echo $? >status)
published() { tail -n +2 irdb.csv | cut -d, -f2-5 | sed 's/,-1//; s/\([^,]*\),\([^,]*\),\([^,]*\),\([^,]*\)/\1 D=\2 S=\3 F=\4/; s/\([^,]*\),\([^,]*\),\([^,]*\)$/\1 D=\2 F=\3/'; }
recorded_code() { quorvane-sampler describe "$1" 2>&1 | sed -n 's/^  decoded  //p; s/^quorvane-sampler: //p' | sed 's/.*code \([^)]*\)).*/\1/'; }
got=""
for number in 1 2 3 4 5 6 7 8; do
  cp "irdb-import/butt$number.but" irdb_play.but
  record_sent_by "irdb_$number.but" pulsrec.exe irdb_play.but C1
  got="$got$(recorded_code "irdb_$number.but"); "
done
expect irdb_codes_played_and_recorded_as_published "status $(cat irdb-import/status): $got" \
  "status 0: $(published | tr '\n' ';' | sed 's/;/; /g')"

# A recording that holds no key press is refused and keeps the old sample: a flash of light followed by a
# pause longer than the silence (the press behind it comes too late), or a held key's lone repeat code.
printf 'pulse 9000\nspace 2250\npulse 560\n' >repeat-code.txt
for sent in glitch repeat_code; do
  keep_file
  start_recording keep.but q C1 !100 =2560 +500
  case $sent in
    glitch)
      ir-ctl -d "$DEV" -e 1,2 -s glitch.txt
      sleep 0.15
      ir-ctl -d "$DEV" -e 1,2 -S nec:0x408
      said="only a glitch arrived"
      ;;
    repeat_code)
      ir-ctl -d "$DEV" -e 1,2 -s repeat-code.txt
      said="only a repeat code arrived"
      ;;
  esac
  finish_recording
  refused=$([ $STATUS -eq 65 ] && grep -q "$said" rec.err && kept && echo yes)
  check "record_refuses_$sent" "status $STATUS: $(cat rec.err)" test "$refused" = yes
done

# Each play of a button of a protocol with a toggle bit (the RC-5 forms, RC-6 mode 0 and MCE) is a new
# press, as a remote makes it: the kernel's decoder sees the toggle flag change from play to play, so none
# of three plays is taken for a held key's repeat. The plays run one after the other as separate
# processes; the last toggle per port is kept between them.
# "rc5:0x1e01 toggle 1, ...": what the kernel decoded of each play, and the toggle the sampler kept.
presses_decoded() {
  ir-ctl -d "$DEV" -e 1,2 -s lone-pulse.txt
  lircprobe "$DEV" scancode 300 sh -c "pulsrec.exe $1 C1 && pulsrec.exe $1 C1 && pulsrec.exe $1 C1" |
    awk '/^scancode / { printf "%s%s toggle %d%s", sep, $2, $3 == "toggle", / repeat$/ ? " repeat" : ""; sep = ", " }'
  echo "; kept: $(cat "$XDG_STATE_HOME/quorvane/toggles")"
}
for button in scancode_rc5 scancode_rc5x_20 scancode_rc5_sz scancode_rc6_0 scancode_rc6_mce \
              recorded_rc5 recorded_rc5x_20 recorded_rc5_sz recorded_rc6_0 recorded_rc6_mce; do
  protocol=${button#*_}
  code=$(echo $CODES | tr ' ' '\n' | grep "^$protocol:")
  case $button in
    scancode_*) printf 'Toggles  by hand\nscancode %s\n' "$code" >toggles.but ;;
    recorded_*) cp "rec_$protocol.but" toggles.but ;;
  esac
  got=$(presses_decoded toggles.but)
  first=$(echo "$got" | sed -n 's/^[^ ]* toggle \([01]\).*/\1/p')
  expect "toggles_$button" "$got" \
    "$code toggle $first, $code toggle $((1 - first)), $code toggle $first; kept: C1 $first"
done

# A file without a carrier line plays at 38000 Hz, whatever the device was left with; a scancode line
# keeps its protocol's carrier.
printf 'Odd      at 56 kHz\ncarrier 56000\npulse 900\nspace 900\npulse 900\n' >odd.but
pulsrec.exe odd.but C1
printf 'Plain    without a carrier line\npulse 9000\nspace 4500\npulse 560\n' >plain.but
expect play_without_carrier_line_at_38000 \
  "$(lircprobe "$DEV" mode2-carrier 300 pulsrec.exe plain.but C1 | sed -n 's/^carrier //p' | head -n 1)" 38000
printf 'RC-5     by hand\nscancode rc5:0x1e01\n' >rc5.but
pulsrec.exe odd.but C1
expect play_scancode_keeps_its_carrier \
  "$(lircprobe "$DEV" mode2-carrier 300 pulsrec.exe rc5.but C1 | sed -n 's/^carrier //p' | head -n 1)" 36000

# The device is given back as it was, however a recording ends; after SIGKILL, by the next run.
for ending in normal timeout INT TERM HUP QUIT KILL; do
  fresh_device
  before=$(device_state)
  keep_file
  case $ending in
    normal)
      start_recording keep.but q C1 !100 =2560 +500
      ir-ctl -d "$DEV" -e 1,2 -S nec:0x408
      finish_recording
      ended=$([ $STATUS -eq 0 ] && echo yes)
      ;;
    timeout)
      start_recording keep.but q C1 !100 =2560 +10
      finish_recording
      ended=$([ $STATUS -eq 75 ] && kept && echo yes)
      ;;
    KILL)
      start_recording keep.but q C1 !100 =2560 +1000
      kill -s KILL $REC
      finish_recording
      pulsrec.exe keep.but q C1 !100 =2560 +10 >/dev/null 2>&1
      ended=$([ $STATUS -eq 137 ] && kept && echo yes)
      ;;
    *)
      start_recording keep.but q C1 !100 =2560 +1000
      kill -s $ending $REC
      finish_recording
      ended=$([ $STATUS -eq $((128 + $(kill -l $ending))) ] && grep -q 'stopped by' rec.err && kept && echo yes)
      ;;
  esac
  after="$(device_state); state files left: $(state_files)"
  check "device_given_back_after_$ending" "status $STATUS; before: $before; after: $after" \
    test "$ended:$after" = "yes:$before; state files left: "
done

# The device removed during a recording: a clear failure, the file untouched.
fresh_device
keep_file
start_recording keep.but q C1 !100 =2560 +1000
rmmod rc-loopback
finish_recording
removed=$([ $STATUS -eq 74 ] && grep -q 'went away' rec.err && kept && echo yes)
check device_removed_during_recording "status $STATUS: $(cat rec.err); state files left: $(state_files)" \
  test "$removed" = yes
load_device

# A long signal, as long as the loopback delivers from one write (its queue of 512 events holds the
# signal and the silence after it), recorded whole and played back the same.
awk 'BEGIN { for (i = 0; i < 511; i++) printf "%s %d\n", (i % 2 ? "space" : "pulse"), 300 + (i * 37) % 700 }' >long.txt
rm -f long.but
start_recording long.but q C1 !100 =2560 +500
ir-ctl -d "$DEV" -e 1,2 -s long.txt
finish_recording
check long_signal_recorded_whole "status $STATUS, $(body_values long.but | wc -l) of 511 values" \
  sh -c "[ $STATUS -eq 0 ] && [ \"\$(grep -E '^(pulse|space) ' long.but)\" = \"\$(cat long.txt)\" ]"
values_read pulsrec.exe long.but C1 >replayed.txt
check long_signal_replayed_the_same "$(wc -l <replayed.txt) of 511 values" \
  sh -c "[ \"\$(cat replayed.txt)\" = \"\$(cat long.txt)\" ]"

# 3,000 values with a long space inside: played in pieces the kernel accepts.
awk 'BEGIN { srand(3000); for (i = 0; i < 2999; i++)
               printf "%s %d\n", (i % 2 ? "space" : "pulse"), (i == 1501 ? 20000 : 150 + int(rand() * 750)) }' |
  sed '1i Long     3000 values' >3000.but
started=$(cut -d' ' -f1 /proc/uptime)
pulsrec.exe 3000.but C1 >3000.out 2>&1
status=$?
took=$(awk -v s="$started" -v e="$(cut -d' ' -f1 /proc/uptime)" 'BEGIN { printf "%.2f", e - s }')
check play_3000_values_in_pieces "status $status in $took s $(cat 3000.out)" \
  sh -c "[ $status -eq 0 ] && [ ! -s 3000.out ]"

# Two frames of an air conditioner, 401 values each with a 30 ms gap: together over the 500 ms of one
# write, so the play is split, and at the gap, not at a data space. Each piece is short enough to come back
# whole from the loopback, which ends it with a timeout report: a reader gets the frames as written.
awk 'BEGIN { srand(16)
             for (frame = 0; frame < 2; frame++) {
               if (frame) print "space 30000"
               for (i = 0; i < 401; i++) print (i % 2 ? "space " (rand() < 0.5 ? 420 : 1260) : "pulse 450")
             } }' >frames.txt
sed '1i Aircon   two frames' frames.txt >frames.but
lircprobe "$DEV" mode2 300 pulsrec.exe frames.but C1 >frames.read
# The values of each piece, from its first pulse to its timeout report, and the space read between pieces.
rm -f pieces.txt
pieces=$(awk '/^pulse/ { within = 1 } within && /^(pulse|space) / { count++; print >"pieces.txt" }
             within && /^timeout/ { sizes = sizes (sizes ? " + " : "") count; count = within = 0 }
             !within && /^space/ && sizes { between = $2 }
             END { print sizes " values, " between " µs read between them" }' frames.read)
status=$(sed -n 's/^status //p' frames.read)
whole=$(grep -v '^space 30000$' frames.txt | cmp -s - pieces.txt && echo yes || echo no)
check play_two_frames_split_at_their_gap "status $status; pieces of $pieces; values as written: $whole" \
  test "$status:${pieces%%values*}:$whole" = "0:401 + 401 :yes"

# The sample screen and a recording on the same device: the recording fails at once, the screen goes on.
fresh_device
before=$(device_state)
: >screen.out
pulsrec.exe C1 !100 =2560 +300 >screen.out 2>screen.err &
SCREEN=$!
wait_for screen.out "Waiting for signals"
ir-ctl -d "$DEV" -e 1 -S nec:0x408
ir-ctl -d "$DEV" -e 1,2 -S necx:0x40408
wait_for screen.out "necx:0x40408"
check rule_wideband_receiver_takes_transmitter_2 "$(grep -o '[a-z0-9]*:0x[0-9a-f]*' screen.out | xargs)" \
  sh -c "! grep -q 'nec:0x408' screen.out && grep -q 'necx:0x40408' screen.out"
pulsrec.exe busy.but q C1 !100 =2560 +10 >busy.out 2>busy.err
status=$?
check recording_beside_the_screen_fails_at_once "status $status: $(cat busy.err)" \
  sh -c "[ $status -eq 75 ] && grep -q 'C1: $DEV is in use by the sample screen (process $SCREEN)' busy.err &&
         [ ! -e busy.but ] && ! grep -q 'Recording into' busy.out"
ir-ctl -d "$DEV" -e 1 -S nec32:0x12345678
ir-ctl -d "$DEV" -e 1,2 -S jvc:0x1234
wait_for screen.out "jvc:0x1234"
check screen_keeps_working_beside_it "$(grep -o '[a-z0-9]*:0x[0-9a-f]*' screen.out | xargs)" \
  sh -c "! grep -q 'nec32:0x12345678' screen.out && grep -q 'jvc:0x1234' screen.out"
kill -s INT $SCREEN
wait $SCREEN
status=$?
after=$(device_state)
check screen_gives_the_device_back "status $status; before: $before; after: $after" \
  test "$status:$after" = "0:$before"

# A remote learned key by key: the names typed into a FIFO, each key pressed by ir-ctl once asked. The
# same code twice, another code twice, then a pair that differs, asked again and pressed alike.
fresh_device
before=$(device_state)
rm -rf learn && mkdir learn && cd learn
mkfifo names
: >learn.out
pulsrec.exe learn C1 <names >>learn.out 2>learn.err &
LEARN=$!
exec 3>names
asked() { # asked TEXT [TIMES]: waits until the run said TEXT on TIMES lines
  tries=0
  until [ "$(grep -c "$1" learn.out)" -ge "${2:-1}" ]; do
    tries=$((tries + 1))
    [ $tries -lt 300 ] || return 1
    sleep 0.05
  done
}
key() { # key NAME CODE CODE: types the name, then presses the two codes when asked
  echo "$1" >&3
  asked "Press $1 now." "${4:-1}" && ir-ctl -d "$DEV" -e 1,2 -S "$2"
  asked "press $1 again." "${4:-1}" && ir-ctl -d "$DEV" -e 1,2 -S "$3"
}
asked "for butt1.but" && key Power nec:0x408 nec:0x408
asked "for butt2.but" && key Volume rc5:0x10 rc5:0x10
asked "for butt3.but" && key Mute nec:0x40a nec:0x40b
asked "differ" && asked "Press Mute now." 2 && ir-ctl -d "$DEV" -e 1,2 -S nec:0x40a
asked "press Mute again." 2 && ir-ctl -d "$DEV" -e 1,2 -S nec:0x40a
asked "for butt4.but" && echo >&3
wait $LEARN
status=$?
exec 3>&-
sed 's/^/KT-LEARN /' learn.out
learned=$(sed -n 's/^# decoded: \([a-z0-9_]*:0x[0-9a-f]*\).*/\1/p' butt1.but butt2.but butt3.but | xargs)
cd ..
after=$(device_state)
check learning_run_fills_the_pad_key_by_key "status $status; learned: $learned; $(tail -n 1 learn/learn.out)" \
  sh -c "[ $status -eq 0 ] && [ '$learned' = 'nec:0x408 rc5:0x10 nec:0x40a' ] && [ ! -e learn/butt4.but ] &&
         grep -q '3 keys learned.' learn/learn.out &&
         grep -q 'The two presses differ (nec:0x40a, then nec:0x40b)' learn/learn.out"
check learning_run_gives_the_device_back "before: $before; after: $after" test "$after" = "$before"
