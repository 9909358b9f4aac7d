#!/usr/bin/env bash
# The kernel tier: boots Debian's own kernel in QEMU once, with a small initramfs made here (busybox,
# ir-ctl, LIRC's lircd, irsend and mode2, the sampler, lircprobe, the IR modules and cases.sh), and reads
# the cases' results from the serial console. Fails when a case fails, when the guest never prints its end
# marker, or when the boot takes longer than the bound.
#   run-tier.sh SAMPLER LIRCPROBE WORKFOLDER
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
sampler=$(realpath "$1")
lircprobe=$(realpath "$2")
mkdir -p "$3"
work=$(realpath "$3")
bound=${QUORVANE_KERNEL_TIER_SECONDS:-600}

kernel=$("$here/kernel-package.sh" "$work/kernel-cache")

root=$work/guest-root
rm -rf "$root"
mkdir -p "$root"/{bin,modules,proc,sys,dev,tmp,run,root}

# Programs and the shared libraries they load, at the paths the dynamic loader looks them up. LIRC's daemon
# loads its device driver from its plug-in folder, kept at the same path.
install -m 755 "$(command -v busybox)" "$root/bin/busybox"
install -m 755 "$(command -v ir-ctl)" "$root/bin/ir-ctl"
install -m 755 "$(PATH=$PATH:/usr/sbin:/sbin command -v lircd)" "$root/bin/lircd"
install -m 755 "$(command -v irsend)" "$root/bin/irsend"
install -m 755 "$(command -v mode2)" "$root/bin/mode2"
lirc_driver=$(find /usr/lib /lib -path '*/lirc/plugins/default.so' 2>/dev/null | head -n 1)
mkdir -p "$root$(dirname "$lirc_driver")"
cp "$lirc_driver" "$root$lirc_driver"
install -m 755 "$sampler" "$root/bin/quorvane-sampler"
ln -s quorvane-sampler "$root/bin/pulsrec.exe"
install -m 755 "$lircprobe" "$root/bin/lircprobe"
for program in "$root/bin/ir-ctl" "$root/bin/quorvane-sampler" "$root/bin/lircd" "$root/bin/irsend" "$root/bin/mode2" \
               "$root$lirc_driver"; do
  ldd "$program" | grep -o '/[^ ]*' | while read -r library; do
    mkdir -p "$root$(dirname "$library")"
    cp -L "$library" "$root$library"
  done
done

# rc-core, the loopback device, the decoders of every protocol the sampler shares with the kernel, and of
# two that it does not know (XMP, iMON), whose signals it must not name.
for module in rc-core rc-loopback ir-nec-decoder ir-rc5-decoder ir-rc6-decoder ir-sony-decoder ir-jvc-decoder \
              ir-sanyo-decoder ir-sharp-decoder ir-xmp-decoder ir-imon-decoder; do
  cp "$kernel/modules/$module.ko"* "$root/modules/"
done
# Debian's kernel is built without the RC-MM decoder; a kernel that has it is checked against it too.
cp "$kernel/modules/ir-rcmm-decoder.ko"* "$root/modules/" 2>/dev/null || true
xz -d "$root"/modules/*.xz 2>/dev/null || true

install -m 755 "$here/init" "$root/init"
install -m 644 "$here/cases.sh" "$root/cases.sh"

initramfs=$work/guest.cpio
(cd "$root" && find . | busybox cpio -o -H newc >"$initramfs" 2>/dev/null)

console=$work/guest-console.log
started=$(date +%s.%N)
status=0
timeout --kill-after=10 "$bound" qemu-system-x86_64 -accel tcg -m 1024 -smp 1 \
  -nographic -no-reboot -monitor none -serial stdio \
  -kernel "$kernel/vmlinuz" -initrd "$initramfs" \
  -append "console=ttyS0 quiet loglevel=1 panic=-1 rdinit=/init" </dev/null >"$console" 2>&1 || status=$?
ended=$(date +%s.%N)
tr -d '\r' <"$console" >"$console.txt"
mv "$console.txt" "$console"

# The table: one line per case, then the round trip of each protocol, then what the boot took.
grep '^KT-CASE ' "$console" | awk '{ $1 = ""; sub(/^ /, ""); print }' |
  awk '{ name = $1; result = $2; $1 = $2 = ""; sub(/^ +/, ""); printf "%-32s %-4s %s\n", name, result, $0 }'
echo
grep '^KT-ROUNDTRIP ' "$console" | sed 's/^KT-ROUNDTRIP //' |
  awk -F' [|] ' '{ split($1, head, " "); printf "%-10s %-20s %-38s %s\n", head[1], head[2], $2, $3 }'
awk -v s="$started" -v e="$ended" 'BEGIN { printf "boot and cases: %.1f s\n", e - s }'
grep -o 'KT-BOOTED .*' "$console" | sed 's/^KT-BOOTED /guest up after: /' || true

if [ "$status" -ne 0 ]; then
  echo "qemu ended with status $status (124: the bound of $bound s was reached); the console is in $console"
  tail -n 40 "$console"
  exit 1
fi
if ! grep -q '^KT-END$' "$console"; then
  echo "the guest never reached its end marker; the console is in $console"
  tail -n 40 "$console"
  exit 1
fi
if grep -q '^KT-CASE [^ ]* fail' "$console"; then
  echo "failed: $(grep -c '^KT-CASE [^ ]* fail' "$console") case(s); the console is in $console"
  exit 1
fi
grep -q '^KT-CASE ' "$console" || { echo "no case ran"; exit 1; }
