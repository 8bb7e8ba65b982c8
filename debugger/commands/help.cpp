// The help texts.  They describe what this debugger does, and name what it
// refuses, so that a user learns the limits here rather than from an error.
#include <cstdio>
#include <cstring>

#include "commands/command_table.h"
#include "reader/info_reader.h"

namespace {

// One row of the table that help searches. The row only points at its text, so the array of lines
// must have static storage, as the constants below do.
struct Help_topic {
    // Compared whole and with case, so neither "help STOP" nor "help sto" finds the stop text. The
    // dispatcher expands an alias only in the first word of a line, so an alias typed after help
    // isn't expanded.
    const char *topic;
    const char *const *lines;  // null-terminated
    bool trace_only;           // answered only while the trace log is open
};


// The answer to help without an argument. The names are kept here by hand: a new command needs its
// word in this list as well as a row in topics and in commands_table, and nothing checks that the
// three agree.
const char *const general_help[] = {
    "\n",
    "Breakpoints:\n", "    delete, status, stop\n",
    "Execution Control:\n", "    cont, next, rerun, run, step\n",
    "Program State:\n", "    down, scope, up, where\n",
    "Examining and Changing Variables:\n", "    assign, display, dump, print, undisplay\n",
    "Files and Directories:\n", "    [No commands yet]\n",
    "Miscellaneous:\n", "    alias, help, history, list, quit, raw, whatis, which\n",
    nullptr,
};
// Written between the general list and the footer, and only while debug is non-null, so a session
// without the trace log isn't told of these two commands in the general help.
const char *const internal_help[] = {"Internal Debugging:\n", "    dispcom, notrans\n", nullptr};
// Ends the general help in both cases. The newline opening its first string makes the blank line
// after whichever list came before.
const char *const help_footer[] = {
    "\nType \"help <name>\" for help on command <name>\n",
    "Type \"help bugs\" for a list of known bugs and restrictions\n",
    "Type \"help expressions\" for help with expressions\n",
    "Type \"help names\" for help with naming conventions\n",
    "Type \"help sections\" for help with array sections\n",
    nullptr,
};

// From here on there is one array for each topic. write_lines adds nothing of its own, so each
// string carries its own newlines, and the closing nullptr is what stops the loop: without it the
// loop would read past the array.
const char *const alias_lines[] = {" alias                     - Show the system aliases.\n",
                                   " alias <string1> <string2> - Set user alias\n", nullptr};
const char *const assign_lines[] = {"    assign <v> = <e> - Assign value <e> to variable <v>\n",
                                    "    <v> may be a variable, an array element, section or whole\n",
                                    "    array, or a component; <e> must be a scalar expression\n",
                                    "    type-compatible with <v>.\n",
                                    "    Named constants and whole derived-type values cannot be assigned.\n",
                                    nullptr};
// bugs, expressions, sections and names are topics without being commands: "help bugs" is answered
// here, while bugs typed as a command matches no row of commands_table.
const char *const bugs_lines[] = {"\nCurrently known problems or restrictions with kelvo:\n",
                                  "Bugs:\n",
                                  "    kelvo sometimes gets confused when gdb produces errors\n",
                                  "Restrictions:\n",
                                  "    Derived types are not fully supported\n",
                                  "    Function references not supported\n", nullptr};
const char *const cont_lines[] = {"    cont        - Continue execution from where it was stopped\n", nullptr};
const char *const delete_lines[] = {"    delete <n>  - Delete breakpoint number <n>\n",
                                    "    delete all  - Delete all breakpoints\n", nullptr};
const char *const dispcom_lines[] = {"    dispcom     - Toggle display of translated commands\n", nullptr};
const char *const display_lines[] = {"    display <e> - Display <e> after every execution command\n", nullptr};
const char *const down_lines[] = {"    down        - Move down one procedure level in the stack\n",
                                  "    down <n>    - Move down <n> procedure levels in the stack\n", nullptr};
const char *const dump_lines[] = {"    dump        - Display all local variables and their values\n", nullptr};
const char *const help_lines[] = {"    help        - Display a general help message\n",
                                  "    help <cmd>  - Display help on command <cmd>\n", nullptr};
// The "!" forms are explained here because topics has no row for "!": "help !" ends in the
// unrecognised message, although "!" is a row of the command table.
const char *const history_lines[] = {"    history     - List history command buffer\n",
                                     "    history <n> - Set size of history command buffer to <n>\n",
                                     "    !! - Repeat last command\n",
                                     "    !<n> - Repeat command <n> in history buffer\n",
                                     "    !-<n> - Repeat <n>th last command\n", nullptr};
const char *const list_lines[] = {"    list        - List next 10 source lines of current file\n",
                                  "    list <n>    - List source line <n> of current file\n",
                                  "    list <n>,<m> - List source lines <n> to <m> of current file\n", nullptr};
// nextstep_run serves both next and step and queues the line unchanged, so "next 3" reaches gdb
// with its count unchecked, and the difference between the two commands is gdb's own.
const char *const next_lines[] = {"    next        - Execute one line of the current procedure\n",
                                  "    next <n>    - Execute <n> lines of the current procedure\n",
                                  "        Note: Procedures will not be stepped into\n", nullptr};
// Shown only while the trace log is open. The command itself has no such condition: notrans_com
// flips its switch either way.
const char *const notrans_lines[] = {"    notrans     - Toggle translation of gdb output\n", nullptr};
const char *const print_lines[] = {"    print <e>   - Display the value of <e>\n", nullptr};
const char *const quit_lines[] = {"    quit        - Exit kelvo\n", nullptr};
const char *const raw_lines[] = {"    raw <cmd>   - Pass <cmd> to gdb without translation\n", nullptr};
// Holds because re_run drops the first two characters: "rerun 5" is queued as "run 5", and a bare
// "rerun" as "run", with no "set args" before it.
const char *const rerun_lines[] = {"    rerun       - Run the program with the previous arguments\n",
                                   "    rerun <args> - Run the program with arguments <args>\n", nullptr};
// The first line depends on run_run queuing "set args" in slot 0, ahead of the run line in slot 1.
// Without that, a bare run would reuse the arguments of the run before.
const char *const run_lines[] = {"    run         - Run the program with no arguments\n",
                                 "    run <args>  - Run the program with arguments <args>\n", nullptr};
const char *const scope_lines[] = {"    scope       - Display the name of the current scope\n",
                                   "    scope <p>   - Set scope to procedure <p>\n", nullptr};
const char *const status_lines[] = {"    status      - Display current breakpoints\n", nullptr};
const char *const step_lines[] = {"    step        - Execute the next line\n",
                                  "    step <n>    - Execute the next <n> lines\n",
                                  "        Note: This steps into procedures\n", nullptr};
const char *const stop_lines[] = {"    stop <var>  - Breakpoint when <var> changes\n",
                                  "    stop at <n> - Breakpoint at line <n>\n",
                                  "    stop in <p> - Breakpoint on entry to procedure <p>\n",
                                  "    stop at <n> if <e> - Breakpoint at line <n> when <e> is .TRUE.\n",
                                  "    stop in <p> if <e> - Breakpoint in <p> when <e> is .TRUE.\n",
                                  "        Note: <e> must be a scalar logical expression\n", nullptr};
const char *const undisplay_lines[] = {"    undisplay <e> - Remove <e> from the display table\n", nullptr};
const char *const up_lines[] = {"    up          - Move up one procedure level in the stack\n",
                                "    up <n>      - Move up <n> procedure levels in the stack\n", nullptr};
const char *const whatis_lines[] = {"    whatis <name> - Display declaration of <name>\n", nullptr};
const char *const where_lines[] = {"    where       - Display the stack (current proc and callers)\n", nullptr};
const char *const which_lines[] = {"    which <name> - Display full qualification of <name>\n", nullptr};
// An array element need not be one line of output: several strings here hold two or three newlines
// to set off the examples. The text also contains percent signs, as in T%COMP, so it must not be
// used as a printf format.
const char *const expressions_lines[] = {
    "Scalar expressions in kelvo can take the form of scalar constant values, eg: \n",
    "\n     1 - INTEGER \n",
    "     1.2/1.3e2 - REAL \n",
    "     (5.2,6.3) - COMPLEX \n",
    "     \"string\" - CHARACTER \n",
    "     .T./.F. - LOGICAL \n\n",
    "scalar variable references, eg VAR where VAR can be of any intrinsic data \n",
    "type (including derived type), array elements and components, eg: \n\n",
    "     ARR(n)   T%COMP   ARR(n)%COMP \n\n",
    "where n is a scalar expression, numeric expressions using the +, -, *, \n",
    "or / operators (where the operands are scalar expressions), or logical \n",
    "expressions using the following operators: \n",
    "+, -, *, /, ==, /=, <, <=, >, >=, .AND., .OR., .NOT., .EQV., .NEQV., .EQ.,\n",
    ".NE., .LT., .LE., .GT., .GE. (Operator names may be in lower case). \n\n",
    "Array subscripts must be of INTEGER type. \n\n",
    "When printing/displaying expressions you may also use array sections. \n\n",
    "Not available: the ** and // operators, unary +, substrings, function \n",
    "references, arithmetic on COMPLEX values other than COMPLEX(16), and \n",
    "arrays or sections as operands of an operator. CHARACTER values can be \n",
    "compared only when both have length 1. \n",
    nullptr,
};
const char *const sections_lines[] = {
    "Assignments, printing, and displaying of array sections follows the \n",
    "Fortran syntax, eg: \n\n     ARRAY(:) \n",
    "     ARRAY(1:5) \n     ARRAY(1:10:2) \n\n",
    "Please note, the stride (if one is supplied) must be a positive scalar \n",
    "expression. Also note the subscripts must be scalar expressions - vector \n",
    "subscripts are not supported by kelvo. \n",
    nullptr,
};
const char *const names_lines[] = {
    "  To specify a name which is not in the current scope you\n",
    "must specify its full name. For instance, if a variable J\n",
    "was declared in a PROGRAM unit called MAINPROG then the\n",
    "full name would be: MAINPROG`J .\n",
    "MAIN`J names J of the main program, whatever its name.\n",
    "An unnamed main program has the scope name $MAIN$.\n",
    nullptr,
};

// Searched from the top, so the rows need no order, unlike those of commands_table, where a binary
// search relies on it. Each name stands once; of two rows with the same name, the later would be
// reached only if the first were skipped as trace_only.
const Help_topic topics[] = {
    {"alias", alias_lines, false},       {"assign", assign_lines, false},
    {"bugs", bugs_lines, false},         {"cont", cont_lines, false},
    {"delete", delete_lines, false},     {"dispcom", dispcom_lines, false},
    {"display", display_lines, false},   {"down", down_lines, false},
    {"dump", dump_lines, false},         {"help", help_lines, false},
    {"history", history_lines, false},   {"list", list_lines, false},
    {"next", next_lines, false},         {"notrans", notrans_lines, true},
    {"print", print_lines, false},       {"quit", quit_lines, false},
    {"raw", raw_lines, false},           {"rerun", rerun_lines, false},
    {"run", run_lines, false},           {"scope", scope_lines, false},
    {"status", status_lines, false},     {"step", step_lines, false},
    {"stop", stop_lines, false},         {"undisplay", undisplay_lines, false},
    {"up", up_lines, false},             {"whatis", whatis_lines, false},
    {"where", where_lines, false},       {"which", which_lines, false},
    {"expressions", expressions_lines, false}, {"sections", sections_lines, false},
    {"names", names_lines, false},
};

// Takes a null-terminated list; one that holds just the nullptr prints nothing. The loop moves its
// own copy of the pointer, so the tables stay unchanged and can be printed again.
void write_lines(const char *const *lines)
{
    // fputs writes the text as it stands. With fprintf, the "%C" in T%COMP would be taken as a
    // conversion with no argument to match.
    for (; *lines != nullptr; lines++) std::fputs(*lines, screen);
}

} // namespace

// Answers wholly from the tables above and leaves the command array untouched, so nothing is
// queued for gdb and the reply mode stays as preset.
void help(char *line, char **, int *)
{
    // parse_tty has already set pass_thru from the table row. Clearing it tells the command loop
    // that the answer is complete, on each of the return paths below.
    decoder = nullptr;
    // Restarts the shared splitter, which parse_tty left inside its own input text, and discards
    // the command word. For "help stop\n" it cuts after "help" and leaves the splitter at
    // "stop\n".
    get_cmnd_word(line);
    // The newline after the word is overwritten with a NUL, so "stop\n" compares equal to "stop".
    // Further words are ignored: "help stop at" gives the stop text. The word points into line,
    // which the dispatcher frees after the return.
    const char *word = get_arg();
    // Null also when only blanks follow help, since get_arg skips blanks and newlines before it
    // looks for a word.
    if (word == nullptr) {
        write_lines(general_help);
        if (debug != nullptr) write_lines(internal_help);
        write_lines(help_footer);
        return;
    }
    for (const Help_topic &t : topics) {
        // A trace_only row is passed over while the log is closed, so "help notrans" then falls
        // through to the message below, just as an unknown word does.
        if (std::strcmp(t.topic, word) != 0 || (t.trace_only && debug == nullptr)) continue;
        write_lines(t.lines);
        return;
    }
    // The typed word is an argument and not part of the format, so a percent sign in it is printed
    // as it is.
    std::fprintf(screen, "Unrecognised command \"%s\"\n", word);
}
