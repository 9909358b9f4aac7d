# The end-to-end scripts' checks: each says PASS or FAIL with what differed, and the script ends with
# the count. Sourced, not run.
failures=0
checks=0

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
  echo "$((checks - failures)) passed, $failures failed"
  [ "$failures" -eq 0 ]
}

# Ends the run at once when a step that the rest depends on did not happen; says what the pad said (in
# the script's $work/program.log).
require() { # require DESCRIPTION VALUE
  if [ -z "$2" ]; then
    echo "FAIL: $1"
    echo "The pad's output:"
    cat "$work/program.log"
    exit 1
  fi
}

# Waits, for at most SECONDS, until COMMAND succeeds.
wait_until() { # wait_until SECONDS COMMAND...
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}
