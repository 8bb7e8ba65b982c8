// Shared set-up of the information-file reader's tests: fresh stores, the
// reader's state forgotten, messages recorded, and a temporary directory
// made current into which a test writes (or copies) information files;
// the loaded names of a scope with the trees of their lengths; and a
// module read beforehand as the ancestor of submodules.
#pragma once

#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "core/type_spec.h"
#include "expr_builder.h"
#include "information_directory.h"
#include "kind_state.h"
#include "reader/info_reader.h"
#include "reader/loaded_types.h"
#include "reader/reader_dump.h"
#include "symbols/symbol_lookup.h"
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

class Reader : public symbol_fixtures::Information_directory {
protected:
    void SetUp() override
    {
        Information_directory::SetUp();
        i_option = nullptr;
        n_I_options = 0;
        library_path = nullptr;
    }
    void TearDown() override
    {
        set_information_loader(nullptr);
        w_option = 0;
        Information_directory::TearDown();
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

// The reader with the loaded names of a scope and the trees of their
// character lengths at hand.
class Length_reader : public Reader {
protected:
    static Symbol *sym(Scope *s, const char *name) { return find_in_scope(mkstring(name), S_NAME, s, 1, 0); }
    static std::string length_tree(const Symbol *s)
    {
        return len_is_expression(s->len) ? expr_builder::dump(expression_of(s->len)) : "not an expression";
    }
};

// The reader over a module MOD (its PARAMETER A = 1) read from mod.g90, the
// ancestor of the submodules a test writes.
class Submodule_reader : public Reader {
protected:
    Symbol *ancestor = nullptr;
    void SetUp() override
    {
        Reader::SetUp();
        write_file("mod.g90", "VN 0 0 4 0 0 0\nMODULE MOD,1,0\nPARAMETER A 1 4 3 0 0 0 0 0 0 0 0\n=1\nENDMOD\nEND\n");
        ASSERT_EQ(read_stab("mod.f90", 0), 1);
        ancestor = find_in_scope(mkstring("MOD"), S_MODULE, global_scope, 1, 0);
        ASSERT_NE(ancestor, nullptr);
    }
};

} // namespace reader_fixture
