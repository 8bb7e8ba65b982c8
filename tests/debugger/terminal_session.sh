#!/bin/bash
# kelvo at a real terminal (a tmux pane), used as a person uses it: the
# prompt, a typed command, an interrupt at the prompt (a fresh prompt), a program
# that prompts and reads a typed line while it runs, an interrupt while it
# runs, and Ctrl-D at the prompt.
#   terminal_session.sh KELVO FIXTURES GDBWRAP
set -u
kelvo=$1 fixtures=$2 gdbwrap=$3
socket=kelvo_terminal_$$
work=$(mktemp -d)
cp -r "$fixtures/ttyprog/." "$work/"
finish() {
    tmux -L "$socket" kill-server 2>/dev/null
    rm -rf "$work"
}
trap finish EXIT

tmux -L "$socket" -f /dev/null new-session -d -x 150 -y 50 \
    "cd '$work' && KELVO_DBXPATH='$gdbwrap' '$kelvo' ttyprog; echo KELVO-EXIT=\$?; sleep 120"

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

wait_for "(kelvo)"
keys "help quit" Enter
wait_for "Exit kelvo"
wait_for "(kelvo)" 2
keys C-c
wait_for "(kelvo)" 3
keys "help cont" Enter
wait_for "Continue execution"
# While the program runs on from a breakpoint, its prompt shows as soon as
# it waits for input, and the line typed then goes to it.
keys "raw break ttyprog_" Enter
wait_for "Breakpoint 1 at"
keys "raw run" Enter
wait_for "Breakpoint 1, ttyprog_ ()"
wait_for "(kelvo)" 6
keys "raw cont" Enter
wait_for "Word:"
keys "spin" Enter
wait_for "spin read"
sleep 0.5
keys C-c
wait_for "Program received signal SIGINT, Interrupt."
wait_for "(kelvo)" 7
keys C-d
wait_for "EOT on tty, exiting from kelvo"
wait_for "KELVO-EXIT=0"

# What was typed shows once (the terminal's echo; kelvo adds none).
text=$(screen_text)
for typed in "help quit" "raw break ttyprog_" "raw run" "raw cont"; do
    n=$(grep -cF -- "(kelvo) $typed" <<<"$text")
    [ "$n" = 1 ] || { echo "\"$typed\" shows $n times"; echo "$text"; exit 1; }
done
echo "$text"
exit 0
