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
