// Shared set-up of the information-file reader's tests: fresh stores, the
// reader's state forgotten, messages recorded, and a temporary directory
// made current into which a test writes (or copies) information files.
#pragma once

#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "kind_state.h"
#include "reader/info_reader.h"
#include "reader/loaded_types.h"
#include "reader/reader_dump.h"
#include "symbol_fixtures.h"

namespace reader_fixture {

inline std::string fixture_path(const std::string &name)
{
    return std::string(KELVO_SOURCE_DIR) + "/tests/fixtures/reader/" + name;
}

inline std::string read_file(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void write_file(const std::string &path, const std::string &text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// Sets a file's modification time (seconds since the epoch).
inline void set_mtime(const std::string &path, time_t when)
{
    struct timeval times[2] = {{when, 0}, {when, 0}};
    utimes(path.c_str(), times);
}

class Reader : public symbol_fixtures::Symbols {
protected:
    std::string dir, old_cwd;
    void SetUp() override
    {
        Symbols::SetUp();
        reset_reader_state();
        forget_loaded_types();
        forget_loaded_procedures();
        set_information_loader(nullptr);
        i_option = nullptr;
        n_I_options = 0;
        library_path = nullptr;
        char buffer[4096];
        old_cwd = getcwd(buffer, sizeof buffer) ? buffer : ".";
        char templ[] = "/tmp/kelvo_reader_XXXXXX";
        dir = mkdtemp(templ);
        if (chdir(dir.c_str()) != 0) ADD_FAILURE() << "chdir";
    }
    void TearDown() override
    {
        if (chdir(old_cwd.c_str()) != 0) ADD_FAILURE() << "chdir back";
        std::string cmd = "rm -rf '" + dir + "'";
        if (std::system(cmd.c_str()) != 0) ADD_FAILURE() << "cleanup";
        set_information_loader(nullptr);
        w_option = 0;
        reset_reader_state();
        Symbols::TearDown();
    }
    // Copies the fixture files (names relative to tests/fixtures/reader)
    // into the current directory, sources older than information files.
    void copy_fixture(const std::string &sub, std::initializer_list<const char *> names)
    {
        for (const char *n : names) {
            write_file(n, read_file(fixture_path(sub + "/" + n)));
            std::string name = n;
            bool source = name.size() > 4 && name.substr(name.size() - 4) == ".f90";
            set_mtime(n, source ? 1000000000 : 1100000000);
        }
    }
    std::string messages()
    {
        std::string all;
        for (const symbol_fixtures::Recorded &r : symbol_fixtures::recorded()) all += r.line + "\n";
        return all;
    }
};

} // namespace reader_fixture
