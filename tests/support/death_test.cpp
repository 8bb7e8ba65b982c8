/*
 * Runs a callable in a forked child whose standard output and standard error go into pipes, then
 * judges how the child ended. run_in_child gathers both streams and the wait status into a
 * Child_result; the ends_in_ checks look first at the signal or exit status, then at the text on
 * standard error. The fork keeps an abort or exit in the tested code from ending the test program
 * itself.
 */
#include "death_test.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Reads until end of file or an error. End of file comes only when every write end of the pipe is
// closed, so the caller must close its own copy first.
std::string drain(int fd)
{
    std::string s;
    char buf[4096];
    for (;;) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0) break;
        s.append(buf, size_t(n));
    }
    return s;
}

std::string describe(const Child_result &r)
{
    std::string s = r.exited ? "exited with status " + std::to_string(r.exit_status)
                             : "ended by signal " + std::to_string(r.signal);
    return s + ", standard error:\n" + r.err;
}

// Compares whole lines, so a line that merely contains the text does not count. A last line
// without a newline does: in "a\nbc" the second pass has pos 2 and end 4 and compares "bc".
bool has_line(const std::string &err, const std::string &line)
{
    size_t pos = 0;
    while (pos <= err.size()) {
        size_t end = err.find('\n', pos);
        if (end == std::string::npos) end = err.size();
        if (err.compare(pos, end - pos, line) == 0) return true;
        pos = end + 1;
    }
    return false;
}

} // namespace

Child_result run_in_child(const std::function<void()> &fn)
{
    Child_result r;
    int errp[2], outp[2];
    if (pipe(errp) != 0 || pipe(outp) != 0) {
        // The default result shows neither an exit nor a signal, so each ends_in_ check fails on
        // it.
        r.err = "pipe failed";
        return r;
    }
    // Output still buffered here would be copied into the child by fork, and the child's own flush
    // would then write it into the pipe as if fn had printed it.
    fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        struct rlimit none = {0, 0};
        setrlimit(RLIMIT_CORE, &none);
        dup2(errp[1], 2);
        dup2(outp[1], 1);
        close(errp[0]);
        close(outp[0]);
        close(errp[1]);
        close(outp[1]);
        fn();
        // _exit skips the stdio flush along with the exit handlers inherited from the test
        // program, so buffered output is flushed by hand.
        fflush(nullptr);
        _exit(0);
    }
    close(errp[1]);
    close(outp[1]);
    // Standard output of the child is small in these tests; read error
    // output first, then the rest.
    r.err = drain(errp[0]);
    r.out = drain(outp[0]);
    close(errp[0]);
    close(outp[0]);
    int status = 0;
    // The wait follows the draining: a child blocked on a full pipe would never end if the parent
    // waited first.
    waitpid(pid, &status, 0);
    if (WIFEXITED(status)) {
        r.exited = true;
        r.exit_status = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        r.signal = WTERMSIG(status);
    }
    return r;
}

testing::AssertionResult ends_in_panic(const std::function<void()> &fn, const std::string &text)
{
    Child_result r = run_in_child(fn);
    if (r.exited || r.signal != SIGABRT)
        return testing::AssertionFailure() << "expected an abort; " << describe(r);
    if (!has_line(r.err, "Internal Error -- please report this bug"))
        return testing::AssertionFailure() << "no internal-error line; " << describe(r);
    if (r.err.find("Panic: ") == std::string::npos ||
        r.err.find(text + "\n") == std::string::npos)
        return testing::AssertionFailure() << "expected Panic text \"" << text << "\"; "
                                           << describe(r);
    // A location may stand between the prefix and the text, so the line is compared from its end:
    // for "Panic: x.c: bad" (15 characters) and the text "bad", the comparison starts at 12.
    size_t at = r.err.find("Panic: ");
    std::string line = r.err.substr(at, r.err.find('\n', at) - at);
    if (line.size() < text.size() || line.compare(line.size() - text.size(), text.size(), text) != 0)
        return testing::AssertionFailure() << "Panic line is \"" << line << "\", expected text \""
                                           << text << "\"";
    return testing::AssertionSuccess();
}

testing::AssertionResult ends_in_fatal(const std::function<void()> &fn, const std::string &text)
{
    Child_result r = run_in_child(fn);
    if (!r.exited || r.exit_status != 2)
        return testing::AssertionFailure() << "expected exit status 2; " << describe(r);
    size_t at = r.err.find("Fatal Error: ");
    if (at == std::string::npos)
        return testing::AssertionFailure() << "no Fatal Error line; " << describe(r);
    std::string line = r.err.substr(at, r.err.find('\n', at) - at);
    if (line.size() < text.size() || line.compare(line.size() - text.size(), text.size(), text) != 0)
        return testing::AssertionFailure() << "Fatal Error line is \"" << line
                                           << "\", expected text \"" << text << "\"";
    return testing::AssertionSuccess();
}

testing::AssertionResult ends_in_user_panic(const std::function<void()> &fn)
{
    Child_result r = run_in_child(fn);
    if (!r.exited || r.exit_status != 3)
        return testing::AssertionFailure() << "expected exit status 3; " << describe(r);
    if (!has_line(r.err, "Panic: User requested panic") ||
        !has_line(r.err, "Internal Error -- please report this bug"))
        return testing::AssertionFailure() << "unexpected output; " << describe(r);
    return testing::AssertionSuccess();
}

// Options for the address sanitizer in the test binaries (every test binary
// links this file): a request the allocator cannot serve returns null, as
// the C allocator does, so that the out-of-memory paths are tested under the
// sanitizer too.
extern "C" const char *__asan_default_options()
{
    return "allocator_may_return_null=1";
}
