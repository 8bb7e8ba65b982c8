#!/bin/bash
# kelvo at a real terminal (a tmux pane), used as a person uses it: the
# prompt, a typed command, an interrupt at the prompt (a fresh prompt), a program
# that prompts and reads a typed line while it runs, an interrupt while it
# runs, and Ctrl-D at the prompt.
#   terminal_session.sh KELVO FIXTURES GDBWRAP
set -u
. "$(dirname "$0")/terminal_pane.sh"
terminal_setup "$@" terminal ttyprog

start ttyprog
keys ttyprog "help quit" Enter
wait_for ttyprog "Exit kelvo"
wait_for ttyprog "(kelvo)" 2
keys ttyprog C-c
wait_for ttyprog "(kelvo)" 3
keys ttyprog "help cont" Enter
wait_for ttyprog "Continue execution"
# While the program runs on from a breakpoint, its prompt shows as soon as
# it waits for input, and the line typed then goes to it.
keys ttyprog "raw break ttyprog_" Enter
wait_for ttyprog "Breakpoint 1 at"
keys ttyprog "raw run" Enter
wait_for ttyprog "Breakpoint 1, ttyprog_ ()"
wait_for ttyprog "(kelvo)" 6
keys ttyprog "raw cont" Enter
wait_for ttyprog "Word:"
keys ttyprog "spin" Enter
wait_for ttyprog "spin read"
sleep 0.5
keys ttyprog C-c
wait_for ttyprog "Program received signal SIGINT, Interrupt."
wait_for ttyprog "(kelvo)" 7
keys ttyprog C-d
wait_for ttyprog "EOT on tty, exiting from kelvo"
wait_for ttyprog "KELVO-EXIT=0"

# What was typed shows once (the terminal's echo; kelvo adds none).
text=$(screen_text ttyprog)
for typed in "help quit" "raw break ttyprog_" "raw run" "raw cont"; do
    n=$(grep -cF -- "(kelvo) $typed" <<<"$text")
    [ "$n" = 1 ] || { echo "\"$typed\" shows $n times"; echo "$text"; exit 1; }
done
echo "$text"
exit 0
