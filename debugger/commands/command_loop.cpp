// Start-up and the command loop.
//
// Start-up reads the options left to right, loads the debug information of
// every compiled source file the executable names after a "@($)" marker,
// starts gdb and reports where a core file stopped the program.  Each pass of
// the loop then reads one line (at most 1022 characters; a longer line is
// refused whole), dispatches it through the command table, sends the
// commands the translator queued, decodes the collected reply lines and
// writes the prompt.  At the end of the input the loop quits as if "quit"
// had been typed.  Lines read from a command file, or from a standard input
// that is not a terminal, are echoed.
//
// Commands from standard input are read through the buffer the input
// forwarding of the reply reader shares, so that lines typed ahead for the
// running program and the next commands are never mixed up.
#include "commands/command_loop.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "backend/conversation.h"
#include "backend/typed_input.h"
#include "commands/aliases_history.h"
#include "commands/command_table.h"
#include "core/settings.h"
#include "core/string_table.h"
#include "diagnostics/diagnostics.h"
#include "fortran/names.h"
#include "printers/stop_reports.h"
#include "reader/info_reader.h"
#include "symbols/scopes.h"
#include "symbols/symbols.h"
#include "version.h"

namespace {

// The -I directories: room for 8 at first, doubled when full, never more
// than 512.
constexpr int32_t FIRST_I_OPTIONS = 8;
constexpr int32_t MAX_I_OPTIONS = 512;
// A command line is taken in pieces of this many characters.
constexpr size_t MAX_INPUT_LINE = 1022;
constexpr size_t IN_BUFF_SIZE = 1024;
constexpr int MAX_COMMANDS = 1024;
// How long gdb has, after "quit", to end the program and itself.
constexpr int QUIT_WAIT_MS = 5000;

const char DEFAULT_LIBRARY[] = "/usr/local/lib/ZUN_Fortran";
const char TRACE_FILE[] = ".debug";

int32_t max_I_options = FIRST_I_OPTIONS;
FILE *input = nullptr;
unsigned char zuntestio = 0;
char *dbx_buff[MAX_COMMANDS];
Reply_lines out_buff(1, nullptr);
char in_buff[IN_BUFF_SIZE];
int reply_mode = REPLY_RUNNING;
char *default_library = nullptr;

struct Options {
    bool banner = false;
    bool qpath = false;
};

void add_I_option(const char *dir)
{
    if (n_I_options == MAX_I_OPTIONS) {
        semerr("E: Too many -I options");
        std::exit(2);
    }
    if (i_option == nullptr || n_I_options == max_I_options) {
        if (i_option != nullptr) max_I_options *= 2;
        const char **grown = new const char *[size_t(max_I_options)];
        for (int32_t k = 0; k < n_I_options; k++) grown[k] = i_option[k];
        delete[] i_option;
        i_option = grown;
    }
    i_option[n_I_options++] = dir;
}

// ".debug" in the current directory, never through a symbolic link.
void open_trace()
{
    int fd = open(TRACE_FILE, O_RDWR | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return;
    debug = fdopen(fd, "w+");
    if (debug == nullptr) close(fd);
}

FILE *open_input(const char *name)
{
    FILE *f = std::fopen(name, "re");
    if (f == nullptr) semerr("F: Input file \"$C\" not found", name);
    return f;
}

// The options, left to right; false when the run ends (the status set).
void read_options(int argc, char **argv, Options &o)
{
    for (int k = 1; k < argc; k++) {
        const char *word = argv[k];
        if (std::strncmp(word, "-I", 2) == 0) {
            if (word[2] != '\0') {
                add_I_option(word + 2);
            } else if (k + 1 < argc) {
                add_I_option(argv[++k]);
            } else {
                semerr("E: -I requires a path to be specified");
                std::exit(2);
            }
        } else if (std::strcmp(word, "-debug") == 0) {
            open_trace();
        } else if (std::strcmp(word, "-f77") == 0 || std::strcmp(word, "-compatible") == 0) {
            f77_option = 1;
        } else if (std::strcmp(word, "-zuntestio") == 0) {
            if (k + 2 >= argc) semerr("F: Input & Output file specified must be specified");
            zuntestio = 1;
            input = open_input(argv[++k]);
            screen = std::fopen(argv[++k], "we");
            if (screen == nullptr) semerr("F: Output file write error");
        } else if (std::strcmp(word, "-input") == 0) {
            if (k + 1 >= argc) semerr("F: Input file must be specified with -input");
            const char *name = argv[++k];
            if (std::strcmp(name, "-") != 0) {
                input = open_input(name);
                zuntestio = 1;
            }
        } else if (std::strcmp(word, "-output") == 0) {
            if (k + 1 >= argc) semerr("F: Output file must be specified with -output");
            const char *name = argv[++k];
            if (std::strcmp(name, "-") != 0) {
                screen = std::fopen(name, "we");
                if (screen == nullptr) semerr("F: Output file \"$C\" write errror", name);
                zuntestio = 1;
            }
        } else if (std::strcmp(word, "-Qpath") == 0) {
            if (k + 1 >= argc) semerr("F: No path specified");
            library_path = argv[++k];
            o.qpath = true;
        } else if (std::strcmp(word, "-V") == 0) {
            o.banner = true;
        } else if (word[0] != '-' && executable == nullptr) {
            executable = word;
        } else {
            semerr("E: Argument \"$C\" not recognised - ignored", word);
        }
    }
}

// The executable, opened for the marker scan; null after the message.  A
// directory opens on Linux but holds no program.
FILE *open_executable(const char *path)
{
    struct stat st;
    if (stat(path, &st) == 0 && S_ISDIR(st.st_mode)) {
        semerr("E: could not open $C: it is a directory", path);
        return nullptr;
    }
    FILE *f = std::fopen(path, "rbe");
    if (f == nullptr) semerr("E: could not open $C", path);
    return f;
}

int load_marker_path(const char *path)
{
    if (debug != nullptr) std::fprintf(debug, "--%s\n", path);
    if (read_stab(path, 0) == 0) semerr("F: Unable to load debugging information for file $C", path);
    return 1;
}

// Where a core file stopped the program: gdb's first frame line.
void core_stop_report()
{
    Reply_lines lines;
    dbx_process(REPLY_COLLECT, "where\n", &lines);
    report_core_stop(lines.data());
    free_reply_list(lines);
}

void free_replies()
{
    free_reply_list(out_buff);
}

void free_commands()
{
    for (int k = 0; k < MAX_COMMANDS && dbx_buff[k] != nullptr; k++) {
        std::free(dbx_buff[k]);
        dbx_buff[k] = nullptr;
    }
}

enum Input_line : int {
    INPUT_LINE,      // a command line, newline included (the last may lack it)
    INPUT_TOO_LONG,  // the head of a longer line; the rest was read and dropped
    INPUT_END,       // the end of the input
};

// The next line, or its first MAX_INPUT_LINE characters; false at the end
// of the input.  An interrupt while a line is awaited from standard input
// drops what was typed of it and gives a fresh prompt.
bool read_piece(std::string &line)
{
    if (input == stdin) {
        int got;
        while ((got = read_typed_line(line, MAX_INPUT_LINE, true)) == TYPED_INTERRUPTED) {
            std::fputs("\n(kelvo) ", screen);
            std::fflush(screen);
        }
        return got == TYPED_LINE;
    }
    if (std::fgets(in_buff, int(MAX_INPUT_LINE + 1), input) == nullptr) return false;
    line = in_buff;
    return true;
}

// The next command line.  A line of more than MAX_INPUT_LINE characters is
// not a command: its head is kept for the echo and the rest is read to its
// newline and dropped, so that no piece of it runs as a command of its own.
int read_line(std::string &line)
{
    if (!read_piece(line)) return INPUT_END;
    if (line.size() < MAX_INPUT_LINE || line.back() == '\n') return INPUT_LINE;
    std::string rest;
    bool too_long = false;
    while (read_piece(rest)) {
        if (!too_long && rest == "\n") {
            line += rest;
            return INPUT_LINE;
        }
        too_long = true;
        if (rest.back() == '\n') break;
    }
    return too_long ? INPUT_TOO_LONG : INPUT_LINE;
}

bool runs_the_program(Translator t)
{
    return t == run_run || t == re_run || t == cont_run || t == nextstep_run;
}

void end_session()
{
    free_commands();
    free_replies();
    if (debug != nullptr) {
        std::fclose(debug);
        debug = nullptr;
    }
    if (zuntestio && screen != stdout) std::fclose(screen);
    if (input != nullptr && input != stdin) std::fclose(input);
    screen = stdout;
    free_aliases_and_history();
    delete[] i_option;
    i_option = nullptr;
    n_I_options = 0;
    std::free(default_library);
    default_library = nullptr;
}

// gdb's line editor acts on control characters whatever the terminal's
// settings (an end-of-file character alone on a line makes gdb quit), so a
// command holding one is refused.  A carriage return before the newline,
// as a command file written elsewhere has, is dropped instead.
bool holds_control_characters(char *line)
{
    size_t n = std::strlen(line);
    if (n >= 2 && line[n - 2] == '\r' && line[n - 1] == '\n') {
        line[n - 2] = '\n';
        line[n - 1] = '\0';
    }
    for (const char *p = line; *p != '\0'; p++) {
        unsigned char c = static_cast<unsigned char>(*p);
        if ((c < 0x20 && c != '\t' && c != '\n') || c == 0x7f) return true;
    }
    return false;
}

// One pass of the loop; false when the session ends.
bool command_pass()
{
    std::string line;
    bool echo = input != stdin || !isatty(0);
    // Only a wait on standard input is interrupted: a command file is read
    // to its end whatever is typed.
    if (input == stdin) catch_prompt_interrupts();
    int got = read_line(line);
    ignore_prompt_interrupts();
    if (got == INPUT_END) {
        std::fputs("EOT on tty, exiting from kelvo\n", stderr);
        line = "quit\n";
        echo = false;
    }
    if (echo) {
        // The last line of a file may lack its newline; the echo has one.
        std::fputs(line.c_str(), screen);
        if (line.empty() || line.back() != '\n') std::fputc('\n', screen);
    }
    if (debug != nullptr) std::fprintf(debug, "read_tty>%s", line.c_str());
    std::snprintf(in_buff, sizeof in_buff, "%s", line.c_str());
    if (got == INPUT_TOO_LONG) {
        semerr("E: Command line too long");
        handler = nullptr;
        decoder = nullptr;
    } else if (holds_control_characters(in_buff)) {
        semerr("E: Control characters are not accepted in a command");
        handler = nullptr;
        decoder = nullptr;
    } else {
        parse_tty(in_buff, dbx_buff, &reply_mode);
    }
    if (decoder != nullptr) {
        for (int k = 0; k < MAX_COMMANDS && dbx_buff[k] != nullptr; k++) {
            dbx_process(reply_mode, dbx_buff[k], &out_buff);
            std::free(dbx_buff[k]);
            dbx_buff[k] = nullptr;
        }
    }
    free_commands();
    if (do_exit) return false;
    if (decoder != nullptr) {
        if (display_untranslated_returns) {
            for (size_t k = 0; out_buff[k] != nullptr; k++) std::fputs(out_buff[k], screen);
        } else {
            decoder(out_buff.data());
            decoder = nullptr;
        }
    }
    free_replies();
    if (handler != nullptr && runs_the_program(handler) && current_scope != global_scope) do_display();
    std::fputs("(kelvo) ", screen);
    std::fflush(screen);
    if (debug != nullptr) std::fflush(debug);
    return true;
}

} // namespace

int scan_markers(FILE *f, int (*load)(const char *path))
{
    static const char marker[] = "@($)";
    int found = 0;
    size_t matched = 0;
    int c;
    while ((c = std::getc(f)) != EOF) {
        if (matched < 4) {
            // A byte that breaks the sequence may itself start it again.
            if (c == marker[matched]) matched++;
            else matched = c == marker[0] ? 1 : 0;
            if (matched < 4) continue;
        }
        std::string path;
        while ((c = std::getc(f)) != EOF && c != '\0' && c != '\n' && c != '"' && c != '>')
            if (path.size() < MAX_MARKER_PATH) path.push_back(char(c));
        matched = 0;
        found++;
        if (load(path.c_str()) == 0) return -1;
        if (c == EOF) break;
    }
    return found;
}

int kelvo_main(int argc, char **argv)
{
    // Messages go to standard error unbuffered: standard output goes out a
    // line at a time, so that both keep their order where they share a
    // pipe or a terminal.
    std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
    // The terminal's quit character never ends the debugger (nor leaves
    // gdb and the program without it): it is caught as an interrupt at the
    // prompt and while a reply is read, and ignored at other times.
    signal(SIGQUIT, SIG_IGN);
    screen = stdout;
    init_aliases();
    if (argc <= 1) {
        semerr("E: no executable name given");
        return 1;
    }
    Options o;
    read_options(argc, argv, o);
    if (!o.qpath) {
        default_library = strdup(DEFAULT_LIBRARY);
        library_path = default_library;
    }
    if (executable == nullptr) {
        if (o.banner) print_banner(screen);
        else semerr("E: No executable specified. Exiting");
        end_session();
        return 0;
    }
    inistr_();
    inisym_();
    FILE *f = open_executable(executable);
    if (f == nullptr) {
        end_session();
        return 1;
    }
    // gdb reads the program's symbols while the debug information is
    // loaded here: nothing of gdb's is read before loading ends, so what
    // the screen shows, and in which order, is as if gdb had started after.
    initialise_dbxtalk();
    int markers = scan_markers(f, load_marker_path);
    std::fclose(f);
    w_option = 0;
    if (markers == 0) {
        semerr("E: No debugging information found in $C", executable);
        end_back_end(0);
        end_session();
        return 1;
    }
    if (input == nullptr) input = stdin;
    handler = nullptr;
    initialise_history();
    print_banner(screen);
    dbx_process(REPLY_STARTUP, nullptr, &out_buff);
    init_dbx();
    if (core_active) core_stop_report();
    std::fputs("(kelvo) ", screen);
    std::fflush(screen);
    free_replies();
    while (command_pass()) {
    }
    // gdb has been told to quit: when kelvo returns, gdb and the program
    // under debug are gone.
    end_back_end(QUIT_WAIT_MS);
    close_dbxtalk();
    end_session();
    return 0;
}
