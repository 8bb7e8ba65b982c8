// Procedures declared through named interfaces, loaded from their debug
// information as start-up loads it and printed as `whatis` prints them:
// each shows the interface it was completed from.
#include <gtest/gtest.h>

#include <sys/time.h>

#include <fstream>
#include <sstream>
#include <string>

#include "core/string_table.h"
#include "information_directory.h"
#include "printers/declarations.h"
#include "reader/info_reader.h"
#include "symbol_fixtures.h"
#include "symbols/scopes.h"
#include "symbols/symbol_lookup.h"
#include "symbols/symbols.h"

namespace {

// The reader's fixtures, beside the fake gdb's wrapper script.
std::string fixture_file(const std::string &name)
{
    std::string wrapper = KELVO_GDBWRAP;
    return wrapper.substr(0, wrapper.rfind('/') + 1) + "reader/interfaces/" + name;
}

class Interface_declarations : public symbol_fixtures::Information_directory {
protected:
    void SetUp() override
    {
        Information_directory::SetUp();
        for (const char *name : {"ifmain.g90", "ifmod.g90", "ifmod.mod", "kindmod.g90", "kindmod.mod", "ifmain.f90",
                                 "ifmod.f90", "kindmod.f90"}) {
            std::ifstream in(fixture_file(name), std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            std::ofstream(name, std::ios::binary) << text.str();
        }
        // Sources older than their information files.
        for (const char *source : {"ifmain.f90", "ifmod.f90", "kindmod.f90"}) {
            struct timeval times[2] = {{1000000000, 0}, {1000000000, 0}};
            utimes(source, times);
        }
        ASSERT_EQ(read_stab("ifmain.f90", 0), 1);
        w_option = 0;
    }
    static std::string messages()
    {
        std::string all;
        for (const symbol_fixtures::Recorded &r : symbol_fixtures::recorded()) all += r.line + "\n";
        return all;
    }
    static Symbol *module_procedure(const char *name)
    {
        Symbol *m = find_in_scope(mkstring("IFMOD"), S_MODULE, global_scope, 1, 0);
        return find_in_scope(mkstring(name), S_NAME, find_scope(m), 1, 0);
    }
};

TEST_F(Interface_declarations, LoadsWithoutAMessage) { EXPECT_EQ(messages(), ""); }

TEST_F(Interface_declarations, ASpecificIntrinsicGivesItsArguments)
{
    Symbol *x = module_procedure("X");
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(procedure_declaration(x, 0), "DOUBLE PRECISION FUNCTION X(X) IFMOD`X\n"
                                           "    DOUBLE PRECISION,INTENT(IN)::X  ! Dummy argument\n"
                                           "  END FUNCTION\n");
}

// AGAIN2 names AGAIN, which names TWICE; both records come before TWICE's.
TEST_F(Interface_declarations, AChainReadBeforeItsHeadGivesTheHeadsArguments)
{
    Symbol *again2 = module_procedure("AGAIN2");
    ASSERT_NE(again2, nullptr);
    EXPECT_EQ(procedure_declaration(again2, 0), "REAL(KIND=4) FUNCTION AGAIN2(T) IFMOD`AGAIN2\n"
                                                "    REAL(KIND=4),INTENT(IN)::T  ! Dummy argument\n"
                                                "  END FUNCTION\n");
}

} // namespace
