#!/bin/bash
# 1,000 print requests of a scalar through kelvo against the same value
# printed by gdb directly (gdb -batch -x with the C-level command), both on
# the values fixture stopped at the same line.  Prints both times and the
# ratio.   print_requests.sh KELVO FIXTURE_DIR GDBWRAP
set -eu
kelvo=$1 fixture=$2 gdbwrap=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$fixture/." "$work/"
cd "$work"
{ echo "stop at 31"; echo "run"; for _ in $(seq 1000); do echo "print i"; done; echo "quit"; } >kelvo.in
{ echo "break values.f90:31"; echo "run"; for _ in $(seq 1000); do echo "print i_"; done; } >gdb.in
t0=$(date +%s.%N)
KELVO_DBXPATH=$gdbwrap "$kelvo" values <kelvo.in >kelvo.out 2>&1
t1=$(date +%s.%N)
"$gdbwrap" -batch -x gdb.in values >gdb.out 2>&1
t2=$(date +%s.%N)
[ "$(grep -c '^I = 2$' kelvo.out)" -ge 999 ] || { echo "kelvo did not print the values"; exit 1; }
[ "$(grep -c ' = 2$' gdb.out)" -eq 1000 ] || { echo "gdb did not print the values"; exit 1; }
echo "$t0 $t1 $t2" | awk '{k=$2-$1; g=$3-$2; printf "kelvo %.3f s, gdb %.3f s, kelvo/gdb %.2f\n", k, g, k/g}'
