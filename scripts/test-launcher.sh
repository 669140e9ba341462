#!/bin/sh
# Starts one test program. With CASINO_TEST_OWN_NETWORK=1 the program gets a network namespace of its own with
# loopback up, so that the fixed ports (the lobby's 4523, the developer listener's 6321) are its alone and no
# other test's client reaches its servers; scripts/run-suite.sh asks for that where the machine allows it.
if [ "${CASINO_TEST_OWN_NETWORK:-0}" = 1 ]; then
    exec unshare -n sh -c 'ip link set lo up && exec "$@"' sh "$@"
fi
exec "$@"
