#!/bin/bash
# Runs one kelvo session and compares it with its golden files.
#   run_session.sh KELVO FIXTURES SESSIONS NAME GDBWRAP FAKE_GDB
# The fixture program's directory is copied to a fresh directory, where
# kelvo runs with the arguments of NAME.args (default: prog), standard input
# from NAME.in (default: /dev/null) and the environment of NAME.env (a
# bash fragment run in the copy, which may use $KELVO, $GDBWRAP and $FAKE_GDB;
# KELVO_DBXPATH is the gdb wrapper unless it says otherwise).
# Standard output, followed by the files the session wrote (out.txt), must
# equal NAME.out (the lines of each dump as a set), standard error NAME.err
# (default: empty) and the exit status NAME.rc (default: 0), after the paths
# of the copy, addresses and process ids are normalised (an interrupted frame
# at an address is shown as one at the start of its line).  NAME.fixture names another fixture program.
# The paths given must be absolute.
set -u
kelvo=$1 fixtures=$2 sessions=$3 name=$4
export GDBWRAP=$5 FAKE_GDB=$6 KELVO=$1
fixture=prog
[ -f "$sessions/$name.fixture" ] && fixture=$(cat "$sessions/$name.fixture")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$fixtures/$fixture/." "$work/"
cd "$work" || exit 1
args=$fixture
[ -f "$sessions/$name.args" ] && args=$(cat "$sessions/$name.args")
input=/dev/null
[ -f "$sessions/$name.in" ] && input=$sessions/$name.in
export KELVO_DBXPATH=$GDBWRAP
[ -f "$sessions/$name.env" ] && . "$sessions/$name.env"
# KELVO_INTERRUPT_AFTER=N (from NAME.env): kelvo gets SIGINT after N seconds.
if [ -n "${KELVO_INTERRUPT_AFTER:-}" ]; then
    # shellcheck disable=SC2086
    "$kelvo" $args <"$input" >stdout.txt 2>stderr.txt &
    pid=$!
    sleep "$KELVO_INTERRUPT_AFTER"
    kill -INT "$pid"
    wait "$pid"
    rc=$?
else
    # shellcheck disable=SC2086
    timeout 60 "$kelvo" $args <"$input" >stdout.txt 2>stderr.txt
    rc=$?
fi
[ -f out.txt ] && { echo "--- out.txt"; cat out.txt; } >>stdout.txt
normalise() {
    sed -e "s|$work|FIXTURE|g" -e "s|$fixtures/$fixture|FIXTURE|g" -e 's/0x[0-9a-f]\{1,16\}/0xADDR/g' -e 's/0xADDR in //g' \
        -e 's/process [0-9]\{1,\}/process PID/g' -e 's/LWP [0-9]\{1,\}/LWP PID/g' "$1"
}
status=0
normalise stdout.txt >stdout.norm
normalise stderr.txt >stderr.norm
expected_err=/dev/null
[ -f "$sessions/$name.err" ] && expected_err=$sessions/$name.err
expected_rc=0
[ -f "$sessions/$name.rc" ] && expected_rc=$(cat "$sessions/$name.rc")
# KELVO_BLESS=1 writes the goldens from this run instead (review them).
if [ "${KELVO_BLESS:-}" = 1 ]; then
    cp stdout.norm "$sessions/$name.out"
    if [ -s stderr.norm ]; then cp stderr.norm "$sessions/$name.err"; else rm -f "$sessions/$name.err"; fi
    if [ "$rc" != 0 ]; then echo "$rc" >"$sessions/$name.rc"; else rm -f "$sessions/$name.rc"; fi
    exit 0
fi
# The lines dump writes follow the symbol table's hash slots, which move
# with interning order: they are compared as a set.
dump_as_set() {
    awk '/^\(kelvo\) / { if (n) { for (i = 1; i <= n; i++) print lines[i] | "LC_ALL=C sort"; close("LC_ALL=C sort"); n = 0 }
                        print; dump = ($0 == "(kelvo) dump"); next }
         dump { lines[++n] = $0; next }
         { print }
         END { for (i = 1; i <= n; i++) print lines[i] | "LC_ALL=C sort" }' "$1"
}
dump_as_set "$sessions/$name.out" >expected.sorted
dump_as_set stdout.norm >stdout.sorted
if ! diff -u expected.sorted stdout.sorted; then echo "standard output differs"; status=1; fi
if ! diff -u "$expected_err" stderr.norm; then echo "standard error differs"; status=1; fi
if [ "$rc" != "$expected_rc" ]; then echo "exit status $rc, expected $expected_rc"; status=1; fi
exit $status
