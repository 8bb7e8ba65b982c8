// Whole programs loaded from the hand-written fixtures, compared with
// golden dumps of every scope and symbol.
#include "reader_fixture.h"

using namespace reader_fixture;

namespace {

class Program_load : public Reader {
protected:
    // The dump against its golden file; a differing dump is written beside
    // it (".new") for review.
    void expect_golden(const std::string &name)
    {
        std::string dump = dump_loaded_scopes();
        std::string golden = read_file(fixture_path(name));
        if (dump != golden) write_file(fixture_path(name + ".new"), dump);
        EXPECT_EQ(dump, golden);
    }
};

TEST_F(Program_load, DemoProgramAndItsModule)
{
    copy_fixture("demo", {"prog.g90", "mymod.g90", "mymod.mod", "prog.f90", "mymod.f90"});
    ASSERT_EQ(read_stab("prog.f90", 0), 1);
    EXPECT_EQ(messages(), "");
    EXPECT_STREQ(strptr_to_charp(program_name), "DEMO");
    expect_golden("demo/demo.dump");
}

} // namespace

namespace {

TEST_F(Program_load, FixtureProgramWithModuleCommonAndInternalProcedure)
{
    copy_fixture("program", {"main.g90", "shapes.g90", "shapes.mod", "main.f90", "shapes.f90"});
    ASSERT_EQ(read_stab("main.f90", 0), 1);
    EXPECT_EQ(messages(), "");
    EXPECT_STREQ(strptr_to_charp(program_name), "MAINPROG");
    ASSERT_EQ(n_loaded_files, 2);
    EXPECT_STREQ(loaded_files[0], "main.f90");
    EXPECT_STREQ(loaded_files[1], "shapes.f90");
    expect_golden("program/program.dump");
}

} // namespace

namespace {

// A program whose module declares procedures through named interfaces:
// abstract, user and specific intrinsic interfaces, some named before the
// records that declare them, a chain of interfaces, dummy procedures, a
// use-associated interface and an external procedure with argument
// information.
TEST_F(Program_load, NamedInterfacesComplete)
{
    copy_fixture("interfaces", {"ifmain.g90", "ifmod.g90", "ifmod.mod", "kindmod.g90", "kindmod.mod", "ifmain.f90",
                                "ifmod.f90", "kindmod.f90"});
    ASSERT_EQ(read_stab("ifmain.f90", 0), 1);
    EXPECT_EQ(messages(), "");
    expect_golden("interfaces/interfaces.dump");
}

} // namespace
