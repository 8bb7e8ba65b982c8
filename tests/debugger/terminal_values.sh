#!/bin/bash
# Values at a real terminal (a tmux pane), typed as a person types them:
# an array section, an element changed with assign, a display that follows
# `next`, and a derived-type value with its indentation, on the arrays and
# derived fixture programs.
#   terminal_values.sh KELVO FIXTURES GDBWRAP
set -u
. "$(dirname "$0")/terminal_pane.sh"
terminal_setup "$@" values arrays derived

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
[ "$(shown_block derived "print y")" = "$expected" ] || { echo "derived value as shown:"; screen_text derived; exit 1; }
keys derived C-d
wait_for derived "KELVO-EXIT=0"
screen_text arrays
screen_text derived
exit 0
