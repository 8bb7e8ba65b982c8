#!/bin/bash
# Rewrites the golden files of the named sessions (all when none is named)
# from a run in the build directory BUILD (default: build).  Review the
# changes with git diff before committing them.
set -u
root=$(cd "$(dirname "$0")/../../.." && pwd)
build=${BUILD:-$root/build}
cd "$root/tests/debugger/sessions" || exit 1
names=("$@")
[ ${#names[@]} -eq 0 ] && names=($(ls *.out | sed 's/\.out$//'))
for n in "${names[@]}"; do
    KELVO_BLESS=1 bash ./run_session.sh "$build/kelvo" "$build/tests/fixtures" "$PWD" "$n" \
        "$root/tests/fixtures/gdbwrap" "$build/tests/fake_gdb"
done
