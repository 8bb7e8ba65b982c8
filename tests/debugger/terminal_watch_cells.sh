#!/bin/bash
# A watchpoint on a dummy argument and a structure that points at itself,
# at a real terminal (a tmux pane), typed as a person types them: on the
# output fixture, `stop n` inside TALLY watches the variable N names (not
# the C pointer to it), fires when it changes and says so when TALLY
# returns; on the kinds fixture, a CELL whose NEXT points at itself prints
# at once, its pointer followed one level.
#   terminal_watch_cells.sh KELVO FIXTURES GDBWRAP
set -u
. "$(dirname "$0")/terminal_pane.sh"
terminal_setup "$@" watch output kinds

start output
keys output "stop at 7" Enter
wait_for output "[1] stop at 7"
keys output "run" Enter
wait_for output "stopped in ACC\`TALLY at line 7"
keys output "stop n" Enter
wait_for output "[2] stop ACC\`TALLY\`N"
keys output "cont" Enter
wait_for output "[2] ACC\`TALLY\`N changed"
wait_for output "  Old value = 1"
wait_for output "  New value = 2"
wait_for output "stopped in ACC\`TALLY at line 8"
keys output "cont" Enter
wait_for output "[2] ACC\`TALLY\`N deleted: ACC\`TALLY has returned"
wait_for output "stopped in OUTPUT at line 22"
keys output "quit" Enter
wait_for output "KELVO-EXIT=0"

start kinds
keys kinds "stop at 60" Enter
wait_for kinds "[1] stop at 60"
keys kinds "run" Enter
wait_for kinds "stopped in KINDS at line 60"
keys kinds "print c1" Enter
wait_for kinds "NEXT = <pointer to CELL>"
expected='(kelvo) print c1
C1 = CELL(
       VAL = 1
       NEXT = CELL(
         VAL = 1
         NEXT = <pointer to CELL>
       )
     )
(kelvo)'
[ "$(shown_block kinds "print c1")" = "$expected" ] || { echo "self-referencing cell as shown:"; screen_text kinds; exit 1; }
keys kinds "print c1%next%next%next%val" Enter
wait_for kinds "C1%NEXT%NEXT%NEXT%VAL = 1"
keys kinds C-d
wait_for kinds "KELVO-EXIT=0"
screen_text output
screen_text kinds
exit 0
