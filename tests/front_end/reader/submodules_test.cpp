// Submodule information files (".sub"): the name sought, the search, the
// unit line, the header's checks and the records read into the unit.
#include <sys/stat.h>

#include "core/settings.h"
#include "death_test.h"
#include "reader_fixture.h"
#include "symbols/symbol_lookup.h"
#include "types/value_store.h"

using namespace reader_fixture;

namespace {

class Submodules : public Reader {
protected:
    Symbol *ancestor = nullptr;
    void SetUp() override
    {
        Reader::SetUp();
        write_file("mod.g90", "VN 0 0 4 0 0 0\nMODULE MOD,1,0\nPARAMETER A 1 4 3 0 0 0 0 0 0 0 0\n=1\nENDMOD\nEND\n");
        ASSERT_EQ(read_stab("mod.f90", 0), 1);
        ancestor = find_in_scope(mkstring("MOD"), S_MODULE, global_scope, 1, 0);
        ASSERT_NE(ancestor, nullptr);
        saved_f77 = f77_option;
    }
    void TearDown() override
    {
        f77_option = saved_f77;
        Reader::TearDown();
    }
    int32_t saved_f77 = 0;
    // The first line, the unit line, then the file's own header line (whose
    // last field is the plain C=undefined flag) and its records.
    static std::string sub_file(const char *version_line, const char *unit_line, const char *records,
                                const char *own_header = nullptr)
    {
        return std::string(version_line) + "\n" + unit_line + "\n" +
               (own_header != nullptr ? own_header : version_line) + "\n" + records + "END\n";
    }
    Symbol *load(const char *name = "SUB") { return load_submodule(ancestor, ("MOD:" + std::string(name)).c_str(), mkstring(name)); }
};

TEST_F(Submodules, LoadsTheUnitsRecords)
{
    write_file("mod.sub.sub", sub_file("VN 0 0 4 0 0 0", "SUBMODULE (MOD) SUB,1,0,0",
                                       "PARAMETER K 1 4 3 0 0 0 0 0 0 0 0\n=5\n"));
    Symbol *s = load();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->sclass, S_SUBMODULE);
    Symbol *k = find_in_scope(mkstring("K"), S_PARAMETER, find_scope(s), 1, 0);
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(get_iscalar(k->param.value), 5);
    EXPECT_EQ(messages(), "");
}

TEST_F(Submodules, NeverSoughtInTheLibrary)
{
    mkdir("lib", 0755);
    library_path = "lib";
    write_file("lib/mod.sub.sub", sub_file("VN 0 0 4 0 0 0", "SUBMODULE (MOD) SUB", ""));
    EXPECT_EQ(load(), nullptr);
    EXPECT_EQ(messages(), "Error: Cannot find submodule MOD:SUB of module MOD\n");
}

TEST_F(Submodules, FoundInAnIncludeDirectory)
{
    mkdir("inc", 0755);
    const char *dirs[] = {"inc"};
    i_option = dirs;
    n_I_options = 1;
    write_file("inc/mod.sub.sub", sub_file("VN 0 0 4 0 0 0", "SUBMODULE (MOD) SUB", ""));
    EXPECT_NE(load(), nullptr);
}

TEST_F(Submodules, NameMismatchIsReportedAndTheFileRead)
{
    write_file("mod.sub.sub", sub_file("VN 0 0 4 0 0 0", "SUBMODULE (MOD) OTHER",
                                       "PARAMETER K 1 4 3 0 0 0 0 0 0 0 0\n=6\n"));
    Symbol *s = load();
    ASSERT_NE(s, nullptr);
    EXPECT_STREQ(strptr_to_charp(s->name), "OTHER");
    EXPECT_EQ(messages(), "Error: SUBMODULE info file is for OTHER instead of SUB\n");
}

TEST_F(Submodules, UnitLineErrors)
{
    struct Case {
        const char *unit_line, *message;
    } cases[] = {
        {"SUBMODULE MOD) SUB", "Invalid format (SUBMODULE) for module file \"mod.sub.sub\""},
        {"SUBMODULE (MOD SUB", "Invalid format (SUBMODULE parent) for module file \"mod.sub.sub\""},
        {"PROGRAM X", "mod.sub.sub is not a valid module information file"},
    };
    for (const Case &c : cases) {
        write_file("mod.sub.sub", sub_file("VN 0 0 4 0 0 0", c.unit_line, ""));
        EXPECT_FATAL(load(), c.message) << c.unit_line;
    }
}

TEST_F(Submodules, CompatibilityFlagOfVersion13IsTheRuns)
{
    w_option = 0;
    // Version 13: the flag is the run's, no message can arise.
    f77_option = 1;
    write_file("mod.sub.sub", sub_file("VD 0 0 4 0 0 0", "SUBMODULE (MOD) SUB", ""));
    EXPECT_NE(load(), nullptr);
    EXPECT_EQ(messages(), "");
}

TEST_F(Submodules, CompatibilityFlagFromVersion14)
{
    // Bit 1 and above of the last field.
    w_option = 0;
    f77_option = 0;
    write_file("mod.sub.sub", sub_file("VE 0 0 4 0 0 2", "SUBMODULE (MOD) SUB", "", "VE 0 0 4 0 0 0"));
    EXPECT_NE(load(), nullptr);
    EXPECT_NE(messages().find("(was compiled with the -compatible option)"), std::string::npos)
        << messages();
}

} // namespace
