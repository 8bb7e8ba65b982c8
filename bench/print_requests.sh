#!/bin/bash
# 1,000 print requests through kelvo against the same values printed by gdb
# directly (gdb -batch -x with the equivalent C-level commands), both on the
# same fixture program stopped at the same line: first a scalar of the
# values fixture, then a section of the 10x10 REAL array of the arrays
# fixture (gdb makes the same run-time calls kelvo makes).  Prints both
# times and the ratios.
#   print_requests.sh KELVO FIXTURES_DIR GDBWRAP
# FIXTURES_DIR holds the built fixture programs (values/ and arrays/); an
# older form naming the values fixture's own directory is still taken.
set -eu
kelvo=$1 fixtures=$2 gdbwrap=$3
[ -d "$fixtures/values" ] || fixtures=$(dirname "$fixtures")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$fixtures/values" "$fixtures/arrays" "$work/"
# On a shared machine the runs alternate ROUNDS times (default 3) and the
# shortest time of each side is compared.
rounds=${ROUNDS:-3}
elapsed() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", b - a }'; }
least() { awk -v a="$1" -v b="$2" 'BEGIN { print (a == "" || b < a) ? b : a }'; }
ratio() { awk -v k="$1" -v g="$2" 'BEGIN { printf "kelvo %.3f s, gdb %.3f s, kelvo/gdb %.2f\n", k, g, k / g }'; }

cd "$work/values"
{ echo "stop at 31"; echo "run"; for _ in $(seq 1000); do echo "print i"; done; echo "quit"; } >kelvo.in
{ echo "break values.f90:31"; echo "run"; for _ in $(seq 1000); do echo "print i_"; done; } >gdb.in
k= g=
for _ in $(seq "$rounds"); do
    t0=$(date +%s.%N)
    KELVO_DBXPATH=$gdbwrap "$kelvo" values <kelvo.in >kelvo.out 2>&1
    t1=$(date +%s.%N)
    "$gdbwrap" -batch -x gdb.in values >gdb.out 2>&1
    t2=$(date +%s.%N)
    [ "$(grep -c '^I = 2$' kelvo.out)" -ge 999 ] || { echo "kelvo did not print the values"; exit 1; }
    [ "$(grep -c ' = 2$' gdb.out)" -eq 1000 ] || { echo "gdb did not print the values"; exit 1; }
    k=$(least "$k" "$(elapsed "$t0" "$t1")") g=$(least "$g" "$(elapsed "$t1" "$t2")")
done
echo -n "scalar:  "
ratio "$k" "$g"

cd "$work/arrays"
section='GRID(2:5,3:7) = (/ 23.0, 33.0, 43.0, 53.0, 24.0,'
{ echo "stop at 49"; echo "run"; for _ in $(seq 1000); do echo "print grid(2:5,3:7)"; done; echo "quit"; } >kelvo.in
{
    # kelvo sets gdb's language to C at start-up: the calls are C.
    echo "set language c"
    echo "break arrays.f90:49"
    echo "run"
    for _ in $(seq 1000); do
        echo "call __ZUNf90_section(0,3,2,5,1)"
        echo "call __ZUNf90_section(1,3,3,7,1)"
        echo "call __ZUNf90_store_upper(2,(Offset)10,(Offset)10)"
        echo "call __ZUNf90_store_lower(2,(Offset)1,(Offset)1)"
        echo "call __ZUNf90_pfarray_sec(4,\"GRID\",&grid_[0],2,0)"
    done
} >gdb.in
k= g=
for _ in $(seq "$rounds"); do
    t0=$(date +%s.%N)
    KELVO_DBXPATH=$gdbwrap "$kelvo" arrays <kelvo.in >kelvo.out 2>&1
    t1=$(date +%s.%N)
    "$gdbwrap" -batch -x gdb.in arrays >gdb.out 2>&1
    t2=$(date +%s.%N)
    [ "$(grep -cF "$section" kelvo.out)" -ge 999 ] || { echo "kelvo did not print the sections"; exit 1; }
    [ "$(grep -cF "$section" gdb.out)" -eq 1000 ] || { echo "gdb did not print the sections"; exit 1; }
    k=$(least "$k" "$(elapsed "$t0" "$t1")") g=$(least "$g" "$(elapsed "$t1" "$t2")")
done
echo -n "section: "
ratio "$k" "$g"
