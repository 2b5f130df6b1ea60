# Sourced by the shell tests that compare what the program did with what it
# should have done, one line a check; finish_checks fails the test if any did.

failures=0
passes=0

check() { # name expected actual
    if [ "$2" == "$3" ]; then
        echo "ok   $1"
        passes=$((passes + 1))
    else
        echo "FAIL $1: expected [$2], got [$3]"
        failures=$((failures + 1))
    fi
}

finish_checks() {
    echo "$passes passed, $failures failed"
    [ "$failures" -eq 0 ]
}
