# The end-to-end scripts' checks: each says PASS or FAIL with what differed, and the script ends with
# the count. A script that stops before its end says at which step, on what and after how long: its EXIT
# trap runs `stopped $? "$BASH_COMMAND"` first. Sourced, not run.
failures=0
checks=0
step="setting up"
explained=""

# Names the step under way, for the line that says where a script stopped.
step() { # step DESCRIPTION
  step=$1
}

# From the EXIT trap: a script that ends early without saying why says where it stopped.
stopped() { # stopped STATUS COMMAND
  [ "$1" -eq 0 ] || [ -n "$explained" ] && return 0
  echo "FAIL: stopped at the step \"$step\" after ${SECONDS} s: \"$2\" ended with status $1"
}

check() { # check DESCRIPTION EXPECTED ACTUAL
  checks=$((checks + 1))
  if [ "$2" == "$3" ]; then
    echo "PASS: $1"
  else
    echo "FAIL: $1"
    echo "   expected: $2"
    echo "   actual:   $3"
    failures=$((failures + 1))
  fi
}

# Prints the count and gives the script's exit status.
summary() {
  explained=yes
  echo "$((checks - failures)) passed, $failures failed"
  [ "$failures" -eq 0 ]
}

# Ends the run at once when a step that the rest depends on did not happen; says what the pad said (in
# the script's $work/program.log).
require() { # require DESCRIPTION VALUE
  if [ -z "$2" ]; then
    explained=yes
    echo "FAIL: $1"
    echo "The pad's output:"
    cat "$work/program.log"
    exit 1
  fi
}

# Waits, for at most SECONDS, until COMMAND succeeds; says so when it gives up. A busy machine can take
# many times as long as an idle one, so the callers allow for that.
wait_until() { # wait_until SECONDS COMMAND...
  local seconds=$1 deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    if [ "$SECONDS" -ge "$deadline" ]; then
      echo "   gave up waiting for \"$*\" after $seconds s"
      return 1
    fi
    sleep 0.1
  done
}

# Ends the script, saying why.
give_up() { # give_up REASON
  explained=yes
  echo "FAIL: $1"
  exit 1
}
