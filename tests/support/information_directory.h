// Shared set-up of the tests that read debug information files: fresh
// stores, the reader's state forgotten, messages recorded, and a temporary
// directory made current into which a test writes (or copies) the files.
// After the test the directory is removed and the state forgotten again.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "reader/info_reader.h"
#include "reader/loaded_types.h"
#include "symbol_fixtures.h"
#include "symbols/scopes.h"

namespace symbol_fixtures {

class Information_directory : public Symbols {
protected:
    std::string dir, old_cwd;
    void SetUp() override
    {
        Symbols::SetUp();
        reset_reader_state();
        forget_loaded_types();
        forget_loaded_procedures();
        set_information_loader(nullptr);
        char buffer[4096];
        old_cwd = getcwd(buffer, sizeof buffer) ? buffer : ".";
        char templ[] = "/tmp/kelvo_information_XXXXXX";
        dir = mkdtemp(templ);
        ASSERT_EQ(chdir(dir.c_str()), 0);
    }
    void TearDown() override
    {
        current_scope = global_scope;
        if (chdir(old_cwd.c_str()) != 0) ADD_FAILURE() << "chdir back";
        std::string cmd = "rm -rf '" + dir + "'";
        if (std::system(cmd.c_str()) != 0) ADD_FAILURE() << "cleanup";
        reset_reader_state();
        Symbols::TearDown();
    }
};

} // namespace symbol_fixtures
