#!/bin/bash
# Values at a real terminal (a tmux pane), typed as a person types them:
# an array section, an element changed with assign, a display that follows
# `next`, and a derived-type value with its indentation, on the arrays and
# derived fixture programs.
#   terminal_values.sh KELVO FIXTURES GDBWRAP
set -u
kelvo=$1 fixtures=$2 gdbwrap=$3
socket=kelvo_values_$$
work=$(mktemp -d)
cp -r "$fixtures/arrays/." "$work/"
cp -r "$fixtures/derived/." "$work/"
finish() {
    tmux -L "$socket" kill-server 2>/dev/null
    rm -rf "$work"
}
trap finish EXIT

screen_text() { tmux -L "$socket" capture-pane -p -S -500 -t "$1"; }
# Waits until pane $1 holds the text N times (default once).
wait_for() {
    local pane=$1 text=$2 times=${3:-1}
    for _ in $(seq 1 300); do
        [ "$(screen_text "$pane" | grep -cF -- "$text")" -ge "$times" ] && return 0
        sleep 0.1
    done
    echo "never saw: $text (x$times)"
    screen_text "$pane"
    exit 1
}
keys() { tmux -L "$socket" send-keys -t "$@"; }
start() {
    tmux -L "$socket" -f /dev/null new-session -d -s "$1" -x 150 -y 60 \
        "cd '$work' && KELVO_DBXPATH='$gdbwrap' '$kelvo' $1; echo KELVO-EXIT=\$?; sleep 120"
    wait_for "$1" "(kelvo)"
}

start arrays
keys arrays "stop at 49" Enter
wait_for arrays "[1] stop at 49"
keys arrays "run" Enter
wait_for arrays "stopped in ARRAYS at line 49"
keys arrays "print a(2:5), m(2,3)" Enter
wait_for arrays "A(2:5) = (/ 3.0, 4.5, 6.0, 7.5 /)"
wait_for arrays "M(2,3) = 23"
keys arrays "assign a(3) = 2.25" Enter
wait_for arrays "A(3) = 2.25"
keys arrays "print a(1:3)" Enter
wait_for arrays "A(1:3) = (/ 1.5, 3.0, 2.25 /)"
keys arrays "display a(3)" Enter
wait_for arrays "(kelvo) display a(3)"
keys arrays "next" Enter
wait_for arrays "A(3) = 2.25" 2
keys arrays "quit" Enter
wait_for arrays "KELVO-EXIT=0"

start derived
keys derived "stop at 62" Enter
wait_for derived "[1] stop at 62"
keys derived "run" Enter
wait_for derived "stopped in DERIVED at line 62"
keys derived "print y" Enter
wait_for derived "    )"
expected='(kelvo) print y
Y = U(
      K = 3
      C = T(
        I = 4
        R = 0.5
        L = .TRUE.
      )
    )
(kelvo)'
text=$(screen_text derived)
block=$(awk '/^\(kelvo\) print y$/{on=1} on{print} on && /^\(kelvo\) *$/{exit}' <<<"$text" | sed 's/ *$//')
[ "$block" = "$expected" ] || { echo "derived value as shown:"; echo "$text"; exit 1; }
keys derived C-d
wait_for derived "KELVO-EXIT=0"
screen_text arrays
screen_text derived
exit 0
