#!/bin/bash
# kelvo's start-up to its first prompt and quit, against "gdb -batch -ex quit"
# on the same executable, for the session fixture program, for generated
# programs of N/10 and N source files (default 1000), and for one of N files
# each declaring 100 variables (N*101 symbols), each compiled with
# "gcc -g -O0" and carrying its marker and debug-information file.  Whole
# sessions are timed (best of R runs, default 10) with the shell's clock,
# until every process of the session has ended: gdb and the program are
# children that may outlive kelvo's own return, so the clock stops only when
# the last holder of an inherited pipe has closed it.  Peak memory comes
# from /usr/bin/time.
#   bench/startup.sh [BUILD] [N] [R]
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
files=${2:-1000}
runs=${3:-10}
kelvo=$build/kelvo
gdbwrap=$root/tests/fixtures/gdbwrap
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The generated program: unit K holds SUBK with one dummy and one local
# (and EXTRA more locals), called in turn from the main program.
make_program() {
    local dir=$1 n=$2 extra=${3:-0}
    mkdir -p "$dir"
    (
        cd "$dir" || exit 1
        {
            echo 'typedef int Integer;'
            echo 'static const char zm[] __attribute__((used)) = "@($)main.f90";'
            for k in $(seq 1 "$n"); do echo "void sub${k}_(Integer *k_);"; done
            echo 'void big_(void) { Integer i_ = 0;'
            for k in $(seq 1 "$n"); do echo "  sub${k}_(&i_);"; done
            echo '}'
            echo 'int main(void) { big_(); return 0; }'
        } >main.c
        printf 'VN 0 0 4 0 0 0\nPROC BIG 0 1 0 0 0 8 0 0 -4 0 0 0 0 0 0 0\nVAR I 1   1 4 3 0 0 0 0 0 0 0 0\nENDPROC\nEND\n' >main.g90
        for k in $(seq 1 "$n"); do
            printf 'typedef int Integer;\nstatic const char zm[] __attribute__((used)) = "@($)sub%d.f90";\nvoid sub%d_(Integer *k_)\n{\n  Integer j_ = *k_;\n  *k_ = j_ + 1;\n}\n' "$k" "$k" >"sub$k.c"
            {
                printf 'VN 0 0 4 0 0 0\nPROC SUB%d 1 2 0 0 0 8 0 0 -4 0 0 0 0 0 0 0\nVAR K 3   1 4 3 0 0 0 2 0 0 0 0\nVAR J 1   1 4 3 0 0 0 0 0 0 0 0\n' "$k"
                for v in $(seq 1 "$extra"); do printf 'VAR V%d 1   1 4 3 0 0 0 0 0 0 0 0\n' "$v"; done
                printf 'ENDPROC\nEND\n'
            } >"sub$k.g90"
        done
        ls sub*.c | xargs -P 15 -n 20 gcc -g -O0 -c
        gcc -g -O0 -c main.c
        gcc -o big main.o sub*.o
    )
}

# The command's processes inherit descriptor 9, the write end of a pipe;
# the read end sees its end only when the last of them has gone.
until_all_ended() { { "$@" >/dev/null 2>&1; } 9>&1 | cat >/dev/null; }

best_of() {
    local best=999999 t0 t1 ms
    for _ in $(seq 1 "$runs"); do
        t0=$(date +%s%N)
        until_all_ended "$@"
        t1=$(date +%s%N)
        ms=$(((t1 - t0) / 1000))
        [ "$ms" -lt "$best" ] && best=$ms
    done
    echo "$best"
}

peak_kb() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1; }

kelvo_session() { echo quit | KELVO_DBXPATH=$gdbwrap "$kelvo" "$1"; }
gdb_session() { "$gdbwrap" -batch -ex quit "$1"; }

measure() {
    local label=$1 dir=$2 exe=$3
    cd "$dir" || exit 1
    local k g
    k=$(best_of kelvo_session "$exe")
    g=$(best_of gdb_session "$exe")
    local mem
    mem=$(peak_kb bash -c "echo quit | KELVO_DBXPATH=$gdbwrap $kelvo $exe")
    printf '%-24s kelvo %8.1f ms   gdb %8.1f ms   ratio %.2f   kelvo peak %s KB\n' \
        "$label" "$(echo "$k / 1000" | bc -l)" "$(echo "$g / 1000" | bc -l)" \
        "$(echo "$k / $g" | bc -l)" "$mem"
}

cp -r "$build/tests/fixtures/prog" "$work/prog"
measure "example (1 file)" "$work/prog" prog
for n in $((files / 10)) "$files"; do
    make_program "$work/big$n" "$n"
    measure "generated ($n files)" "$work/big$n" big
done
make_program "$work/wide" "$files" 99
measure "$((files * 101)) symbols" "$work/wide" big
