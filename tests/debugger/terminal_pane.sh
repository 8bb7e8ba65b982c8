# The helpers of the tests that use kelvo at a real terminal, sourced by
# each terminal_*.sh.  Every program runs under kelvo in a tmux pane of its
# own: a session named after the program, in one tmux server of the test's
# own, started in a scratch directory that holds the fixture programs.  The
# test types into a pane as a person types and waits for what it shows;
# the pane keeps what kelvo showed after kelvo ends, with its exit status
# as "KELVO-EXIT=N".  However the test ends, the server and the scratch
# directory go.
#
#   terminal_setup KELVO FIXTURES GDBWRAP NAME FIXTURE...
#   start PROGRAM             kelvo on PROGRAM in pane PROGRAM, at its prompt
#   keys PANE KEY...          tmux send-keys to the pane
#   screen_text PANE          what the pane shows, with its history
#   wait_for PANE TEXT [N]    until the pane shows TEXT N times (default
#                             once); else the test fails with the screen
#   shown_block PANE REQUEST  the lines from the typed "(kelvo) REQUEST" to
#                             the next prompt, trailing blanks dropped

terminal_setup() {
    kelvo=$1 fixtures=$2 gdbwrap=$3 socket=kelvo_$4_$$
    work=$(mktemp -d)
    shift 4
    local fixture
    for fixture in "$@"; do cp -r "$fixtures/$fixture/." "$work/"; done
    trap terminal_finish EXIT
}

terminal_finish() {
    tmux -L "$socket" kill-server 2>/dev/null
    rm -rf "$work"
}

start() {
    tmux -L "$socket" -f /dev/null new-session -d -s "$1" -x 150 -y 60 \
        "cd '$work' && KELVO_DBXPATH='$gdbwrap' '$kelvo' $1; echo KELVO-EXIT=\$?; sleep 120"
    wait_for "$1" "(kelvo)"
}

keys() { tmux -L "$socket" send-keys -t "$@"; }

screen_text() { tmux -L "$socket" capture-pane -p -S -500 -t "$1"; }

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

shown_block() {
    screen_text "$1" | typed="(kelvo) $2" awk '$0 == ENVIRON["typed"] {on=1} on{print} on && /^\(kelvo\) *$/{exit}' |
        sed 's/ *$//'
}
