#!/usr/bin/env bash
# Builds kelvo and the example program (tests/fixtures/calls: a Fortran
# program with a module, subroutines and an internal procedure, as the ZUN
# compiler's C output and debug information), then runs a short scripted
# session on it: a breakpoint, the run, the stack, a variable.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
cmake -S . -B build -G Ninja >/dev/null
cmake --build build --target kelvo fixture_calls >/dev/null
cd build/tests/fixtures/calls
exec "$top/build/kelvo" -input "$top/examples/calls.in" calls
