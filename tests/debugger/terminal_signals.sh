#!/bin/bash
# The terminal's interrupt (^C) and quit (^\) characters at a real terminal
# (a tmux pane): at the prompt each drops the line typed so far and gives a
# fresh prompt; while the program runs each interrupts the program; neither
# ends kelvo, which goes on to quit with status 0.
#   terminal_signals.sh KELVO FIXTURES GDBWRAP
set -u
kelvo=$1 fixtures=$2 gdbwrap=$3
socket=kelvo_signals_$$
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
# Half a command, then ^C: a fresh prompt, and the half is gone.
keys "help qu"
sleep 0.3
keys C-c
wait_for "(kelvo)" 2
keys "help cont" Enter
wait_for "Continue execution"
keys "help" Space "st"
sleep 0.3
keys 'C-\'
wait_for "(kelvo)" 4
keys "help next" Enter
wait_for "Execute one line"
wait_for "(kelvo)" 5
# ^\ while the program runs interrupts it, as ^C does.
keys "raw break ttyprog_" Enter
wait_for "Breakpoint 1 at"
wait_for "(kelvo)" 6
keys "raw run" Enter
wait_for "Breakpoint 1, ttyprog_ ()"
wait_for "(kelvo)" 7
keys "raw cont" Enter
wait_for "Word:"
keys "spin" Enter
wait_for "spin read"
sleep 0.5
keys 'C-\'
wait_for "Program received signal SIGINT, Interrupt."
wait_for "(kelvo)" 8
keys "where" Enter
wait_for "TTYPROG() at line"
wait_for "(kelvo)" 9
keys "quit" Enter
wait_for "KELVO-EXIT=0"

text=$(screen_text)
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
