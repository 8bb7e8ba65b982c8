#!/bin/bash
# Names and values at a real terminal (a tmux pane), typed as a person
# types them, on the scopes fixture program: REAL arithmetic on whole
# values and literals, REAL named constants, a host's variables beside an
# internal procedure's own of the same name, and a function's result by the
# function's name.
#   terminal_names.sh KELVO FIXTURES GDBWRAP
set -u
. "$(dirname "$0")/terminal_pane.sh"
terminal_setup "$@" names scopes

start scopes
keys scopes "stop at 32" Enter
wait_for scopes "[1] stop at 32"
keys scopes "stop at 56" Enter
wait_for scopes "[2] stop at 56"
keys scopes "stop in mymod\`bump" Enter
wait_for scopes "[3] stop in MYMOD\`BUMP"
keys scopes "run" Enter
wait_for scopes "stopped in SCOPES at line 32"

# REAL X = 3.0 and DOUBLE PRECISION D = 4.0: a REAL operand stays REAL.
keys scopes "print 7.0/2, 3/2.0, x/2, 1/d" Enter
wait_for scopes "7.0/2 = 3.5"
wait_for scopes "3/2.0 = 1.5"
wait_for scopes "X/2 = 1.5"
wait_for scopes "1/D = 0.25"
keys scopes "assign d = 7.0/2" Enter
wait_for scopes "D = 3.5"
# Named constants as gdb writes a float and a double, every digit used.
keys scopes "print half, eps, eps * 2, tenth, cz" Enter
wait_for scopes "HALF = 0.5"
wait_for scopes "EPS = 1.00000001e-10"
wait_for scopes "EPS * 2 = 2.00000003e-10"
wait_for scopes "TENTH = 0.10000000000000001"
wait_for scopes "CZ = (0.100000001,-2.5)"

# In INNER: its own REAL Z, the host's Y, and the host's INTEGER Z by its
# qualified name; each name is looked up in the request's own scope.
keys scopes "cont" Enter
wait_for scopes "stopped in OUTER\`INNER at line 56"
keys scopes "print y + z, z + y" Enter
wait_for scopes "Y + Z = 3.25"
wait_for scopes "Z + Y = 3.25"
keys scopes "assign z = y" Enter
wait_for scopes "Z = 2.5"
keys scopes "print z, outer\`z" Enter
wait_for scopes "OUTER\`Z = 100"

# In BUMP, a function without RESULT: its name is its result.
keys scopes "cont" Enter
wait_for scopes "stopped in MYMOD\`BUMP at line 7"
keys scopes "next" Enter
wait_for scopes "counter = counter + 1"
keys scopes "print bump" Enter
wait_for scopes "BUMP = 17"
keys scopes "assign bump = 3" Enter
wait_for scopes "BUMP = 3"
keys scopes "quit" Enter
wait_for scopes "KELVO-EXIT=0"
screen_text scopes
exit 0
