// The reply reader and the commands to gdb.
//
// Every exchange with gdb is one call of dbx_process: the command is
// written to the master side, then lines are read up to gdb's prompt.  The
// unread bytes persist from call to call, so nothing that arrives after a
// prompt is lost.  A reply ends only when the prompt arrives as the trailing
// partial line (gdb writes it without a newline): a whole line that holds
// the prompt text, such as program output or a listed source line, is a line
// like any other.  gdb's start-up prompt "(gdb) " counts only before the
// prompt is changed, in the start-up mode.
//
// While a running command's reply is read (one sent in REPLY_RUNNING, also
// after the first significant line switched it to collecting), the program
// under debug is tracked among gdb's children, an interrupt is passed on to
// it, and lines typed on standard input are forwarded to it whenever it
// waits for input.  Nothing happens in a signal handler but setting two
// flags: the waiting loop, which polls the master side and standard input
// with a timeout, does the rest.  A gdb that ends ends the debugger with a
// Fatal Error.
#include "symbols/scopes.h"
#include "backend/conversation.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "backend/back_end_state.h"
#include "backend/reply_lines.h"
#include "backend/report_lines.h"
#include "backend/typed_input.h"
#include "commands/command_table.h"
#include "diagnostics/diagnostics.h"
#include "reader/info_reader.h"

const char *executable = nullptr;
pid_t child_pid = 0;
int current_process = 0;
int core_active = 0;
int catch_quit = 0;
int do_exit = 0;
int display_translated_commands = 0;
int keep_memory_errors = 0;

namespace {

const char *const init_commands[] = {
    "set prompt (kelvo) \n", "set confirm off\n", "handle SIGIO ignore\n", "set language c\n",
    "set height 1000000000\n", "set unwindonsignal on\n",
};

const char PROMPT[] = "(kelvo) ";
const char STARTUP_PROMPT[] = "(gdb) ";
// How long one wait for the master side lasts before the state of gdb and
// of the program is looked at again.
constexpr int WAIT_MS = 50;

bool process_running = false;
volatile sig_atomic_t interrupt_pending = 0;
// Bytes read from the master side that are not yet a whole line.
std::string unread;
// The text before a prompt was handed on as a line; the prompt is next.
bool prompt_next = false;

void on_interrupt(int)
{
    interrupt_pending = 1;
    catch_quit = 1;
}

void trace_flush()
{
    if (debug != nullptr) std::fflush(debug);
}

bool ends_with(const std::string &s, const char *tail)
{
    size_t n = std::strlen(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

bool child_of_gdb(pid_t pid)
{
    return pid > 0 && parent_process(pid) == dbx_pid;
}

// The program is running or waiting on its terminal, not stopped by gdb.
bool program_active()
{
    if (current_process == 0) return false;
    int state = proc_status(current_process);
    return state == PROC_RUNNING || state == PROC_SLEEPING;
}

// The interrupt goes to the program: the terminal's foreground process
// group while that is not gdb's own, else the tracked process; never to a
// process that is not gdb's child.
void pass_interrupt_on()
{
    interrupt_pending = 0;
    if (debug != nullptr) std::fprintf(debug, "Caught SIGINT\n");
    pid_t group = tcgetpgrp(master_fd);
    if (group > 0 && group != dbx_pid && child_of_gdb(group)) {
        kill(-group, SIGINT);
        return;
    }
    if (current_process != 0 && child_of_gdb(current_process)) kill(current_process, SIGINT);
}

// gdb's terminal gave no more (gdb has gone): a Fatal Error, with the
// system's reason when there is one.
[[noreturn]] void back_end_ended(int error)
{
    errno = error;
    if (error == EIO) semerr("F: pty read failed: gdb has ended");
    else semerr("F: pty read failed: $E");
    std::abort();  // not reached: a Fatal Error ends the program
}

// gdb has ended when it can be reaped.
void check_gdb_alive()
{
    int status;
    if (dbx_pid > 0 && waitpid(dbx_pid, &status, WNOHANG) == dbx_pid) {
        dbx_pid = 0;
        back_end_ended(EIO);
    }
}

void write_all(const char *text, size_t n)
{
    while (n > 0) {
        ssize_t w = write(master_fd, text, n);
        if (w > 0) {
            text += w;
            n -= size_t(w);
        } else if (w < 0 && errno == EINTR) {
            continue;
        } else if (w < 0 && errno == EAGAIN) {
            pollfd p = {master_fd, POLLOUT, 0};
            if (poll(&p, 1, WAIT_MS) == 0) check_gdb_alive();
        } else {
            back_end_ended(w < 0 ? errno : EIO);
        }
    }
}

// The program's count of voluntary sleeps when the last typed line was
// forwarded to it (-1: none since the run began).  A further line goes only
// once the program has slept again, so that a line the program has not yet
// taken up is not followed by the next, which would reach gdb after the
// stop as a command.
long forwarded_at_sleeps = -1;

// The program is asleep, and it has slept again since the last line went.
bool program_waits_for_input()
{
    if (current_process == 0 || proc_status(current_process) != PROC_SLEEPING) return false;
    return forwarded_at_sleeps < 0 || voluntary_sleeps(current_process) > forwarded_at_sleeps;
}

// A line typed while the program waits for input goes to it.
void forward_typed_line()
{
    std::string line;
    if (read_typed_line(line, std::string::npos, false) != TYPED_LINE) return;
    if (debug != nullptr) std::fprintf(debug, "read: %s", line.c_str());
    forwarded_at_sleeps = voluntary_sleeps(current_process);
    // A terminal shows what is typed at the program's prompt; input that
    // comes from elsewhere is echoed, as the command loop echoes commands.
    if (!isatty(0)) {
        std::fputs(line.c_str(), screen);
        std::fflush(screen);
    }
    send_command_to_dbx(line.c_str());
}

bool master_readable_now()
{
    pollfd p = {master_fd, POLLIN, 0};
    return poll(&p, 1, 0) > 0 && (p.revents & POLLIN) != 0;
}

// gdb has written something since it started: a terminal with no writer
// after that means gdb has gone.
bool heard_from_gdb = false;

// Reads what the master side has, waiting at most WAIT_MS.  True when
// bytes came.
bool read_master(bool running)
{
    if (interrupt_pending) pass_interrupt_on();
    // What the program wrote before it began to wait (its prompt) is taken
    // before a typed line goes to it, so the two always show in order.
    bool forwarding = running && !typed_input_ended() && program_waits_for_input() &&
                      !master_readable_now();
    if (forwarding && typed_input_pending()) {
        forward_typed_line();
        forwarding = false;
    }
    pollfd p[2] = {{master_fd, POLLIN, 0}, {0, POLLIN, 0}};
    int r = poll(p, forwarding ? 2 : 1, WAIT_MS);
    if (r < 0) {
        if (errno != EINTR) back_end_ended(errno);
        if (interrupt_pending) pass_interrupt_on();
        return false;
    }
    if (r == 0) {
        check_gdb_alive();
        return false;
    }
    if (p[0].revents == 0) {
        if (forwarding && p[1].revents != 0) forward_typed_line();
        return false;
    }
    char buf[4096];
    ssize_t n = read(master_fd, buf, sizeof buf);
    if (n > 0) {
        heard_from_gdb = true;
        for (ssize_t k = 0; k < n; k++)
            if (buf[k] != '\0') unread.push_back(buf[k]);
        return true;
    }
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) return false;
    // No slave side is open: gdb has not opened it yet, or it has ended.
    check_gdb_alive();
    if (heard_from_gdb) back_end_ended(n < 0 ? errno : EIO);
    usleep(10000);
    return false;
}

enum Next : int {
    NEXT_LINE,     // a line of the reply
    NEXT_PROMPT,   // the end of the reply
    NEXT_WAITING,  // the program waits for input: `line` is what it wrote
                   // of a line so far (its prompt), possibly nothing
};

// The program is asleep, so gdb has not stopped it: it waits for input (or
// for time to pass) with all it has written on the terminal.
bool program_asleep()
{
    return current_process != 0 && proc_status(current_process) == PROC_SLEEPING;
}

// The next line of the reply, or its end.  While a running command's
// lines are being collected (`collecting`), a program found asleep ends the
// wait with NEXT_WAITING, so that what it wrote is shown before it reads.
int next_line(int mode, bool running, bool collecting, std::string &line)
{
    if (prompt_next) {
        prompt_next = false;
        return NEXT_PROMPT;
    }
    for (;;) {
        size_t nl = unread.find('\n');
        if (nl != std::string::npos) {
            line.assign(unread, 0, nl + 1);
            unread.erase(0, nl + 1);
            return NEXT_LINE;
        }
        size_t prompt_at = std::string::npos;
        if (ends_with(unread, PROMPT) && !(running && program_active()))
            prompt_at = unread.size() - std::strlen(PROMPT);
        else if (mode == REPLY_STARTUP && ends_with(unread, STARTUP_PROMPT))
            prompt_at = unread.size() - std::strlen(STARTUP_PROMPT);
        if (prompt_at != std::string::npos) {
            line.assign(unread, 0, prompt_at);
            unread.clear();
            if (line.empty()) return NEXT_PROMPT;
            prompt_next = true;
            return NEXT_LINE;
        }
        // Output without a newline from a program that now waits for input
        // (its prompt) is shown at once, before a typed line goes to it.
        if (running && !unread.empty() && program_asleep()) {
            line.swap(unread);
            unread.clear();
            return NEXT_WAITING;
        }
        if (read_master(running)) continue;
        if (running && !process_running) {
            child_pid = find_process(executable);
            if (child_pid != 0) process_running = true;
        }
        if (running && collecting && program_asleep()) {
            line.clear();
            return NEXT_WAITING;
        }
    }
}

void track_program(const char *line)
{
    // A new run: the process of the last one is gone.
    if (report_line_kind(line) == REPORT_STARTING) forget_program_process();
    if (!process_running) {
        child_pid = find_process(executable);
        if (child_pid != 0) process_running = true;
    } else if (program_end_line(line)) {
        forget_program_process();
    }
}

// "Quit" in a reply to an interrupt: the word goes, an unclosed "(" is
// closed, and the interrupt is reported.
void quit_fix_up(std::string &line)
{
    size_t at = line.find("Quit");
    if (at == std::string::npos) return;
    line.erase(at, 4);
    size_t open = line.rfind('(');
    if (open != std::string::npos && line.find(')', open) == std::string::npos && !line.empty()) {
        line.pop_back();
        line += ")\n";
    }
    std::fputs("Process interrupted\n", screen);
}

void show(const std::string &line)
{
    // An exit shown while the program runs is not seen by the stop report:
    // the program is gone, so no procedure of it stays current (and the
    // display list is not printed for it).
    bool exited = report_line_kind(line) == REPORT_INFERIOR_EXITED;
    if (exited) current_scope = global_scope;
    if (exited && line.find(") exited normally]") != std::string::npos)
        std::fputs("\nProgram exited normally.\n", screen);
    else
        std::fputs(line.c_str(), screen);
    std::fflush(screen);
}

// The program still runs, so the lines collected since the first line
// taken for the start of a stop report were its output (and gdb's notes of
// the start): they are shown as they came, and showing goes on.
void show_collected(Reply_lines *replies, int &count)
{
    if (replies == nullptr) return;
    size_t first = replies->size() - 1 - size_t(count);
    for (size_t k = first; k + 1 < replies->size(); k++) {
        show((*replies)[k]);
        std::free((*replies)[k]);
    }
    replies->resize(first);
    replies->push_back(nullptr);
    count = 0;
}

// Appends a line to the list, before its null terminator.  Past the lines
// one reply may add, the line is only counted (`dropped`).
void collect(std::string line, Reply_lines *replies, int &count, size_t &dropped)
{
    if (line.empty() || line.back() != '\n') line.push_back('\n');
    if (replies == nullptr) {
        // A collecting mode without a list: the line is shown, not lost.
        std::fputs(line.c_str(), screen);
        return;
    }
    if (size_t(count) >= MAX_REPLY_LINES) {
        dropped++;
        return;
    }
    replies->back() = strdup(line.c_str());
    replies->push_back(nullptr);
    count++;
}

// The list ends in its null pointer; an empty list gets one.
void terminate_list(Reply_lines *replies)
{
    if (replies != nullptr && (replies->empty() || replies->back() != nullptr)) replies->push_back(nullptr);
}

} // namespace

void free_reply_list(Reply_lines &replies)
{
    for (char *line : replies) std::free(line);
    replies.assign(1, nullptr);
}

void forget_unread_reply()
{
    unread.clear();
    prompt_next = false;
}

void forget_program_process()
{
    forwarded_at_sleeps = -1;
    process_running = false;
    current_process = 0;
    child_pid = 0;
}

void send_command_to_dbx(const char *command)
{
    bool newline = std::strchr(command, '\n') != nullptr;
    write_all(command, std::strlen(command));
    if (!newline) write_all("\n", 1);
    if (display_translated_commands) {
        std::fprintf(screen, "Translation: %s%s", command, newline ? "" : "\n");
        std::fflush(screen);
    }
    trace_flush();
}

int dbx_process(int reply_mode, const char *command, Reply_lines *replies)
{
    // An interrupt ends the wait for the reply and is passed on to the
    // program; the terminal's quit character is an interrupt too, and
    // never ends the debugger.
    catch_terminal_interrupts(on_interrupt);
    if (command != nullptr) {
        send_command_to_dbx(command);
        if (debug != nullptr) std::fprintf(debug, "dbx -> \"%s\"", command);
    } else if (debug != nullptr) {
        std::fprintf(debug, "dbx -> ** no Input **\n");
    }
    if (do_exit) {
        ignore_terminal_interrupts();
        return 0;
    }
    int mode = reply_mode;
    bool running = mode == REPLY_RUNNING;
    if (running && debug != nullptr) std::fprintf(debug, "Started SIGIO handler\n");
    terminate_list(replies);
    int count = 0;
    size_t dropped = 0;
    std::string line;
    // gdb's start-up prompt ends a start-up reply also after a core file's
    // significant line switched it to collecting.
    int prompt_mode = reply_mode == REPLY_STARTUP ? REPLY_STARTUP : mode;
    for (;;) {
        int next = next_line(prompt_mode, running, mode == REPLY_CONTINUE && count > 0, line);
        if (next == NEXT_PROMPT) break;
        if (next == NEXT_WAITING) {
            // The program waits for input: nothing of a stop report has
            // come, and what it wrote is shown before it reads, its prompt
            // as it stands (the typed line follows on the same line).
            if (mode == REPLY_CONTINUE && replies != nullptr) show_collected(replies, count);
            if (mode == REPLY_CONTINUE) mode = REPLY_RUNNING;
            if (debug != nullptr && !line.empty()) std::fprintf(debug, "(%d)%s\n", mode, line.c_str());
            if (!line.empty() && mode == REPLY_RUNNING) show(line);
            continue;
        }
        if (line.size() >= 2 && line[line.size() - 2] == '\r' && line.back() == '\n') {
            line.erase(line.size() - 2, 1);
        }
        if (line.empty()) break;
        if (debug != nullptr) std::fprintf(debug, "(%d)%s\n", mode, line.c_str());
        if (line.compare(0, 18, "Core was generated") == 0) core_active = 1;
        if (running) track_program(line.c_str());
        else if (program_end_line(line.c_str())) forget_program_process();
        if (catch_quit) quit_fix_up(line);
        if (dropped_reply_line(line.c_str()) && !(keep_memory_errors && memory_error_line(line.c_str()))) continue;
        if (mode != REPLY_DISCARD && (mode == REPLY_RUNNING || core_active) &&
            significant_reply_line(line.c_str())) {
            mode = REPLY_CONTINUE;
            collect(line, replies, count, dropped);
            continue;
        }
        switch (mode) {
        case REPLY_COLLECT:
        case REPLY_CONTINUE:
            collect(line, replies, count, dropped);
            break;
        case REPLY_STARTUP:
            if (!gdb_help_banner_line(line.c_str())) show(line);
            break;
        case REPLY_RUNNING:
            show(line);
            break;
        default:
            break;
        }
    }
    ignore_terminal_interrupts();
    trace_flush();
    if (dropped > 0)
        semerr("E: gdb's reply was longer than $V lines: the last $V were dropped", int64_t(MAX_REPLY_LINES),
               int64_t(dropped));
    return count;
}

void init_dbx()
{
    for (const char *command : init_commands) dbx_process(REPLY_DISCARD, command, nullptr);
}

void close_dbxtalk()
{
    if (master_fd >= 0) close(master_fd);
    master_fd = -1;
    forget_unread_reply();
}
