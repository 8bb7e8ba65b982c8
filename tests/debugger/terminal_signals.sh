#!/bin/bash
# The terminal's interrupt (^C) and quit (^\) characters at a real terminal
# (a tmux pane): at the prompt each drops the line typed so far and gives a
# fresh prompt; while the program runs each interrupts the program; neither
# ends kelvo, which goes on to quit with status 0.
#   terminal_signals.sh KELVO FIXTURES GDBWRAP
set -u
. "$(dirname "$0")/terminal_pane.sh"
terminal_setup "$@" signals ttyprog

start ttyprog
# Half a command, then ^C: a fresh prompt, and the half is gone.
keys ttyprog "help qu"
sleep 0.3
keys ttyprog C-c
wait_for ttyprog "(kelvo)" 2
keys ttyprog "help cont" Enter
wait_for ttyprog "Continue execution"
keys ttyprog "help" Space "st"
sleep 0.3
keys ttyprog 'C-\'
wait_for ttyprog "(kelvo)" 4
keys ttyprog "help next" Enter
wait_for ttyprog "Execute one line"
wait_for ttyprog "(kelvo)" 5
# ^\ while the program runs interrupts it, as ^C does.
keys ttyprog "raw break ttyprog_" Enter
wait_for ttyprog "Breakpoint 1 at"
wait_for ttyprog "(kelvo)" 6
keys ttyprog "raw run" Enter
wait_for ttyprog "Breakpoint 1, ttyprog_ ()"
wait_for ttyprog "(kelvo)" 7
keys ttyprog "raw cont" Enter
wait_for ttyprog "Word:"
keys ttyprog "spin" Enter
wait_for ttyprog "spin read"
sleep 0.5
keys ttyprog 'C-\'
wait_for ttyprog "Program received signal SIGINT, Interrupt."
wait_for ttyprog "(kelvo)" 8
keys ttyprog "where" Enter
wait_for ttyprog "TTYPROG() at line"
wait_for ttyprog "(kelvo)" 9
keys ttyprog "quit" Enter
wait_for ttyprog "KELVO-EXIT=0"

text=$(screen_text ttyprog)
# No half line reached kelvo as a command, and no signal ended it.
for wrong in "Unrecognised command" "Quit (core dumped)" "help qu " "help st"; do
    if grep -qF -- "$wrong" <<<"$(grep -v '\^' <<<"$text")"; then
        echo "the screen shows \"$wrong\""
        echo "$text"
        exit 1
    fi
done
for typed in "(kelvo) help qu^C" "(kelvo) help st^\\"; do
    grep -qF -- "$typed" <<<"$text" || { echo "missing: $typed"; echo "$text"; exit 1; }
done
echo "$text"
exit 0
