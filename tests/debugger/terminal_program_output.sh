#!/bin/bash
# The program's own output at a real terminal (a tmux pane): under run, a
# prompt the program writes without a newline shows as soon as it waits for
# input, before anything is typed, and the typed line follows it on the same
# line; lines of the program that hold the words of gdb's reports show as
# they came.
#   terminal_program_output.sh KELVO FIXTURES GDBWRAP
set -u
. "$(dirname "$0")/terminal_pane.sh"
terminal_setup "$@" program_output ttyprog output

start ttyprog
keys ttyprog "run" Enter
# Nothing is typed until the program's prompt is on the screen (the pane
# keeps no trailing blank).
wait_for ttyprog "Word:"
keys ttyprog "hello" Enter
wait_for ttyprog " hello read"
wait_for ttyprog "Program exited normally."
wait_for ttyprog "(kelvo)" 2
text=$(screen_text ttyprog)
grep -qxF "Word: hello" <<<"$text" || { echo "the typed line does not follow the prompt"; echo "$text"; exit 1; }
# Stopped at a breakpoint after the prompt: the prompt, the typed line and
# the stop report in the order they came.
keys ttyprog "stop at 7" Enter
wait_for ttyprog "[1] stop at 7"
keys ttyprog "run" Enter
wait_for ttyprog "Word:" 2
keys ttyprog "again" Enter
wait_for ttyprog "stopped in TTYPROG at line 7"
wait_for ttyprog "(kelvo)" 4
text=$(screen_text ttyprog)
grep -qxF "Word: again" <<<"$text" || { echo "the typed line does not follow the prompt"; echo "$text"; exit 1; }
keys ttyprog "quit" Enter
wait_for ttyprog "KELVO-EXIT=0"
echo "$text"

start output
keys output "run" Enter
wait_for output "Program exited normally."
wait_for output "(kelvo)" 2
text=$(screen_text output)
for line in " total value 12, Breakpoint 12" " Hardware watchpoint 3: nothing" " Watchpoint 2 deleted because" \
    " Old value = 1" " New value = 2" "Total (sum of all)          12" " Program received signal SIGFPE" \
    " Starting program: values"; do
    grep -qxF -- "$line" <<<"$text" || { echo "the program's line \"$line\" is not shown"; echo "$text"; exit 1; }
done
keys output "quit" Enter
wait_for output "KELVO-EXIT=0"
echo "$text"
exit 0
