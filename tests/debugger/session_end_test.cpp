// How a session ends: when kelvo returns, gdb and every process it started
// are gone, whether the session quit or start-up failed after gdb was
// started.  kelvo runs as a process of its own here, with the write end of
// a pipe among its open descriptors, which gdb and the program inherit: the
// read end sees its end only once the last of them has gone.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct Session {
    int status = -1;
    double seconds = 0;   // from the start until kelvo returned
    bool all_ended = false;  // every holder of the pipe had gone by then
};

// Runs kelvo in `dir` with the given arguments, environment settings and
// standard input text.
Session run_kelvo(const std::string &dir, const std::vector<std::string> &args,
                  const std::vector<std::pair<std::string, std::string>> &env, const std::string &input)
{
    int holders[2], feed[2];
    EXPECT_EQ(pipe(holders), 0);
    EXPECT_EQ(pipe(feed), 0);
    auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0) _exit(120);
        dup2(feed[0], 0);
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        close(feed[0]);
        close(feed[1]);
        close(holders[0]);
        for (const auto &[name, value] : env) setenv(name.c_str(), value.c_str(), 1);
        std::vector<char *> argv{const_cast<char *>(KELVO_EXECUTABLE)};
        for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        execv(KELVO_EXECUTABLE, argv.data());
        _exit(121);
    }
    close(feed[0]);
    close(holders[1]);
    if (!input.empty()) {
        EXPECT_EQ(write(feed[1], input.data(), input.size()), ssize_t(input.size()));
    }
    close(feed[1]);
    Session s;
    waitpid(pid, &s.status, 0);
    s.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    pollfd p = {holders[0], POLLIN, 0};
    char c;
    s.all_ended = poll(&p, 1, 0) == 1 && read(holders[0], &c, 1) == 0;
    // Nothing is left behind for the next test, whatever happened.
    poll(&p, 1, 10000);
    close(holders[0]);
    return s;
}

class Session_end : public ::testing::Test {
protected:
    std::string dir;
    void SetUp() override
    {
        char templ[] = "/tmp/kelvo_session_end_XXXXXX";
        dir = mkdtemp(templ);
        std::string copy = "cp -r '" KELVO_FIXTURE_DIR "/prog/.' '" + dir + "'";
        ASSERT_EQ(std::system(copy.c_str()), 0);
    }
    void TearDown() override
    {
        std::string cmd = "rm -rf '" + dir + "'";
        if (std::system(cmd.c_str()) != 0) ADD_FAILURE() << "cleanup";
    }
};

TEST_F(Session_end, QuitReturnsOnlyOnceGdbAndTheProgramHaveEnded)
{
    // The real gdb, with the program stopped at a breakpoint when quit comes.
    Session s = run_kelvo(dir, {"prog"}, {{"KELVO_DBXPATH", KELVO_GDBWRAP}}, "stop at 11\nrun\nquit\n");
    ASSERT_TRUE(WIFEXITED(s.status));
    EXPECT_EQ(WEXITSTATUS(s.status), 0);
    EXPECT_TRUE(s.all_ended);
}

TEST_F(Session_end, AGdbSlowToQuitIsWaitedFor)
{
    Session s = run_kelvo(dir, {"prog"}, {{"KELVO_DBXPATH", KELVO_FAKE_GDB}, {"FAKE_GDB_QUIT_MS", "1500"}}, "quit\n");
    EXPECT_EQ(WEXITSTATUS(s.status), 0);
    EXPECT_TRUE(s.all_ended);
    EXPECT_GE(s.seconds, 1.4);
}

TEST_F(Session_end, AGdbThatDoesNotQuitIsEndedAfterABoundedWait)
{
    Session s = run_kelvo(dir, {"prog"}, {{"KELVO_DBXPATH", KELVO_FAKE_GDB}, {"FAKE_GDB_QUIT_MS", "600000"}}, "");
    EXPECT_EQ(WEXITSTATUS(s.status), 0);
    EXPECT_TRUE(s.all_ended);
    EXPECT_LT(s.seconds, 20.0);
}

TEST_F(Session_end, AStartUpThatFailsAfterGdbWasStartedEndsIt)
{
    // gdb is started before the debug information is read: a fatal error
    // in it (status 2), or an executable without any marker (status 1),
    // ends the gdb already running.
    ASSERT_EQ(std::system(("printf 'VN 0 0 4 0 0 0\\nNOT A RECORD\\n' >'" + dir + "/prog.g90'").c_str()), 0);
    Session fatal = run_kelvo(dir, {"prog"}, {{"KELVO_DBXPATH", KELVO_FAKE_GDB}, {"FAKE_GDB_QUIT_MS", "600000"}}, "");
    EXPECT_EQ(WEXITSTATUS(fatal.status), 2);
    EXPECT_TRUE(fatal.all_ended);
    EXPECT_LT(fatal.seconds, 20.0);

    ASSERT_EQ(std::system(("printf 'no markers here' >'" + dir + "/plain'").c_str()), 0);
    Session none = run_kelvo(dir, {"plain"}, {{"KELVO_DBXPATH", KELVO_FAKE_GDB}, {"FAKE_GDB_QUIT_MS", "600000"}}, "");
    EXPECT_EQ(WEXITSTATUS(none.status), 1);
    EXPECT_TRUE(none.all_ended);
}

} // namespace
