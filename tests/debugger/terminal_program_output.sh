#!/bin/bash
# The program's own output at a real terminal (a tmux pane): under run, a
# prompt the program writes without a newline shows as soon as it waits for
# input, before anything is typed, and the typed line follows it on the same
# line; lines of the program that hold the words of gdb's reports show as
# they came.
#   terminal_program_output.sh KELVO FIXTURES GDBWRAP
set -u
kelvo=$1 fixtures=$2 gdbwrap=$3
socket=
work=$(mktemp -d)
cp -r "$fixtures/ttyprog/." "$fixtures/output/." "$work/"
finish() {
    [ -n "$socket" ] && tmux -L "$socket" kill-server 2>/dev/null
    rm -rf "$work"
}
trap finish EXIT

# Each program in a tmux server of its own.
start() {
    [ -n "$socket" ] && tmux -L "$socket" kill-server 2>/dev/null
    socket=kelvo_program_output_$1_$$
    tmux -L "$socket" -f /dev/null new-session -d -x 150 -y 50 \
        "cd '$work' && KELVO_DBXPATH='$gdbwrap' '$kelvo' $1; echo KELVO-EXIT=\$?; sleep 120"
}
screen_text() { tmux -L "$socket" capture-pane -p -S -500; }
# Waits until the screen holds the text N times (default once).
wait_for() {
    local text=$1 times=${2:-1}
    for _ in $(seq 1 200); do
        [ "$(screen_text | grep -cF -- "$text")" -ge "$times" ] && return 0
        sleep 0.1
    done
    echo "never saw: $text (x$times)"
    screen_text
    exit 1
}
keys() { tmux -L "$socket" send-keys "$@"; }

start ttyprog
wait_for "(kelvo)"
keys "run" Enter
# Nothing is typed until the program's prompt is on the screen (the pane
# keeps no trailing blank).
wait_for "Word:"
keys "hello" Enter
wait_for " hello read"
wait_for "Program exited normally."
wait_for "(kelvo)" 2
text=$(screen_text)
grep -qxF "Word: hello" <<<"$text" || { echo "the typed line does not follow the prompt"; echo "$text"; exit 1; }
# Stopped at a breakpoint after the prompt: the prompt, the typed line and
# the stop report in the order they came.
keys "stop at 7" Enter
wait_for "[1] stop at 7"
keys "run" Enter
wait_for "Word:" 2
keys "again" Enter
wait_for "stopped in TTYPROG at line 7"
wait_for "(kelvo)" 4
text=$(screen_text)
grep -qxF "Word: again" <<<"$text" || { echo "the typed line does not follow the prompt"; echo "$text"; exit 1; }
keys "quit" Enter
wait_for "KELVO-EXIT=0"
echo "$text"

start output
wait_for "(kelvo)"
keys "run" Enter
wait_for "Program exited normally."
wait_for "(kelvo)" 2
text=$(screen_text)
for line in " total value 12, Breakpoint 12" " Hardware watchpoint 3: nothing" " Watchpoint 2 deleted because" \
    " Old value = 1" " New value = 2" "Total (sum of all)          12" " Program received signal SIGFPE" \
    " Starting program: values"; do
    grep -qxF -- "$line" <<<"$text" || { echo "the program's line \"$line\" is not shown"; echo "$text"; exit 1; }
done
keys "quit" Enter
wait_for "KELVO-EXIT=0"
echo "$text"
exit 0
