// Starting gdb on a pseudo-terminal.
//
// The pair comes from posix_openpt.  The child makes itself a session of
// its own (setsid), opens the slave and makes it its controlling terminal
// (TIOCSCTTY): it needs no terminal of the debugger's, so it starts the same
// under a test harness or in CI.  On the slave, echo and output CR-LF
// mapping are off, and the characters that would make the line discipline
// signal or end gdb (interrupt, quit, suspend, end of file) are disabled, so
// no text the user types can reach gdb as a signal; the interrupt reaches
// the program under debug as a signal from the reply reader instead.  gdb
// runs with TERM=dumb, so it neither styles its output nor brackets its
// prompts with paste-mode sequences, and without DEBUGINFOD_URLS, so it
// asks no question at start-up.  The terminal is wide, so that gdb folds
// no frame line.
#include "backend/back_end_state.h"
#include "backend/conversation.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "diagnostics/diagnostics.h"
#include "reader/info_reader.h"

int master_fd = -1;
char pty_name[64];
char tty_name[64];
pid_t dbx_pid = 0;

namespace {

// The width of gdb's terminal: wide enough that gdb folds no line.
constexpr unsigned short TERMINAL_COLUMNS = 4096;

// In the child only: a message on the slave (which the debugger reads like
// any output of gdb) and the end, without running the parent's exit code.
[[noreturn]] void child_fails(const char *text)
{
    std::fprintf(stderr, "Fatal Error: %s\n", text);
    _exit(2);
}

void setup_slave(int slave)
{
    termios t;
    if (tcgetattr(slave, &t) != 0) return;
    t.c_lflag &= ~tcflag_t(ECHO | ECHOE | ECHOK | ECHONL);
    t.c_oflag &= ~tcflag_t(ONLCR);
    t.c_cc[VINTR] = _POSIX_VDISABLE;
    t.c_cc[VQUIT] = _POSIX_VDISABLE;
    t.c_cc[VSUSP] = _POSIX_VDISABLE;
    t.c_cc[VEOF] = _POSIX_VDISABLE;
    tcsetattr(slave, TCSANOW, &t);
    // A terminal of no size makes gdb fold its lines at 80 columns, which
    // would split a frame line in two: the terminal is made wide instead.
    winsize w = {};
    w.ws_row = 0;
    w.ws_col = TERMINAL_COLUMNS;
    ioctl(slave, TIOCSWINSZ, &w);
}

// The core file gdb opens with the executable: "<executable>.core", when it
// is a whole core of this program.  One that is there but cannot be used
// is named, with the reason, before gdb starts without it.
bool usable_core(const std::string &core)
{
    std::string reason;
    int state = check_core_file(core.c_str(), executable, &reason);
    if (state == CORE_IGNORED) semerr("W: core file $C ignored: $C", core.c_str(), reason.c_str());
    return state == CORE_USABLE;
}

[[noreturn]] void run_child(const std::string &core, bool with_core)
{
    setsid();
    int slave = open(tty_name, O_RDWR);
    if (slave < 0) {
        std::fprintf(stderr, "%s: %s\n", tty_name, std::strerror(errno));
        child_fails("cannot open slave pty");
    }
    ioctl(slave, TIOCSCTTY, 0);
    close(master_fd);
    if (tcsetpgrp(slave, getpgrp()) != 0)
        std::fprintf(stderr, "Cannot set controlling terminal: %s\n", std::strerror(errno));
    dup2(slave, 0);
    dup2(slave, 1);
    dup2(slave, 2);
    if (slave > 2) close(slave);
    setvbuf(stdin, nullptr, _IONBF, 0);
    setvbuf(stdout, nullptr, _IONBF, 0);
    setvbuf(stderr, nullptr, _IONBF, 0);
    setup_slave(0);
    // The debugger ignores the terminal's quit signal; gdb and the program
    // it starts keep the usual one.
    signal(SIGINT, SIG_DFL);
    signal(SIGQUIT, SIG_DFL);
    setenv("TERM", "dumb", 1);
    unsetenv("DEBUGINFOD_URLS");

    const char *program = std::getenv("KELVO_DBXPATH");
    if (program == nullptr || *program == '\0') program = "/usr/bin/gdb";
    const char *slash = std::strrchr(program, '/');
    const char *arg0 = slash != nullptr ? slash + 1 : program;
    if (with_core)
        execlp(program, arg0, executable, core.c_str(), static_cast<char *>(nullptr));
    else
        execlp(program, arg0, executable, static_cast<char *>(nullptr));
    child_fails("cannot exec gdb");
}

// gdb has ended (and is reaped) within `ms` milliseconds.  The wait is
// measured on the clock: counting the pauses would stretch it on a loaded
// machine, where each one lasts longer than asked.
bool back_end_ends_within(int ms)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        int status;
        pid_t r = waitpid(dbx_pid, &status, WNOHANG);
        if (r == dbx_pid || (r < 0 && errno == ECHILD)) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        usleep(1000);
    }
}

void end_back_end_at_exit() { end_back_end(0); }

} // namespace

void end_back_end(int grace_ms)
{
    if (dbx_pid <= 0) return;
    if (!back_end_ends_within(grace_ms)) {
        // A traced program would run on once gdb is gone: it goes first.
        for (pid_t child : child_processes(dbx_pid)) kill(child, SIGKILL);
        kill(dbx_pid, SIGKILL);
        back_end_ends_within(1000);
    }
    dbx_pid = 0;
}

void initialise_dbxtalk()
{
    master_fd = posix_openpt(O_RDWR | O_NOCTTY);
    const char *slave = nullptr;
    if (master_fd >= 0 && grantpt(master_fd) == 0 && unlockpt(master_fd) == 0)
        slave = ptsname(master_fd);
    if (slave == nullptr || std::strlen(slave) >= sizeof tty_name) {
        if (master_fd >= 0) close(master_fd);
        master_fd = -1;
        semerr("F: cannot open master pty");
    }
    std::snprintf(pty_name, sizeof pty_name, "/dev/ptmx");
    std::snprintf(tty_name, sizeof tty_name, "%s", slave);
    fcntl(master_fd, F_SETFD, FD_CLOEXEC);
    if (debug != nullptr) std::fprintf(debug, "[master pty: %s,Slave %s]\n", pty_name, tty_name);

    std::string core = std::string(executable) + ".core";
    bool with_core = usable_core(core);
    // Nothing buffered may be written twice, by the child as well.
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid < 0) semerr("F: cannot fork");
    if (pid == 0) run_child(core, with_core);
    dbx_pid = pid;
    static bool ended_at_exit = false;
    if (!ended_at_exit) ended_at_exit = std::atexit(end_back_end_at_exit) == 0;

    fcntl(master_fd, F_SETFL, fcntl(master_fd, F_GETFL) | O_NONBLOCK);
    signal(SIGINT, SIG_IGN);
    signal(SIGQUIT, SIG_IGN);
}
