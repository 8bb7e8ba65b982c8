// FILE records: the source's modification time against the information
// file's, with the file times set by the test.
#include <sys/stat.h>

#include "core/settings.h"
#include "reader_fixture.h"

using namespace reader_fixture;

namespace {

class File_record : public Reader {
protected:
    void SetUp() override
    {
        // The order matters: the first header of a run fixes the options and leaves w_option set,
        // which mutes warnings. Loading a small file first and clearing w_option afterwards lets
        // the loads made by the tests show their messages.
        Reader::SetUp();
        write_file("first.g90", "VN 0 0 4 0 0 0\nEND\n");
        ASSERT_EQ(read_stab("first.f90", 0), 1);
        w_option = 0;
        saved_info_level = info_level_option;
    }
    void TearDown() override
    {
        info_level_option = saved_info_level;
        Reader::TearDown();
    }
    int saved_info_level = 0;
    // A file holding a module whose FILE record names the source.
    void load_module_file(const std::string &name, const std::string &file_line,
                          const char *module_line = "MODULE M,1,0")
    {
        write_file(name + ".g90", std::string("VN 0 0 4 0 0 0\n") + module_line + "\n" + file_line +
                                      "\nENDMOD\nEND\n");
        // The time is set after the file is written, since writing would stamp it with the current
        // time. The value lies halfway between the 1000000000 and 1200000000 that the tests give
        // to older and newer sources.
        set_mtime(name + ".g90", 1100000000);
        ASSERT_EQ(read_stab((name + ".f90").c_str(), 0), 1);
    }
};

TEST_F(File_record, OlderSourceIsSilent)
{
    write_file("src.f90", "x");
    set_mtime("src.f90", 1000000000);
    load_module_file("a", "FILE 0,src.f90");
    EXPECT_EQ(messages(), "");
}

TEST_F(File_record, NewerSourceByFlag)
{
    write_file("src.f90", "x");
    set_mtime("src.f90", 1200000000);
    load_module_file("a", "FILE 0,src.f90");
    EXPECT_EQ(messages(), "Warning: File src.f90 containing module M needs recompilation\n");
    // The first warning is dropped so that the next comparison sees only what the second load
    // reports. The number after FILE chooses the wording: 0 for the module's own file, 1 for a
    // file to be compiled before this one.
    symbol_fixtures::recorded().clear();
    load_module_file("b", "FILE 1,src.f90", "MODULE N,1,0");
    EXPECT_EQ(messages(), "Warning: Please recompile file src.f90 before this one\n");
}

TEST_F(File_record, SameSecondIsNotNewer)
{
    write_file("src.f90", "x");
    // Equal times give no warning, so the comparison has to be strict.
    set_mtime("src.f90", 1100000000);
    load_module_file("a", "FILE 0,src.f90");
    EXPECT_EQ(messages(), "");
}

TEST_F(File_record, MissingSourceIsARemark)
{
    // The level is raised before the load, so that a message of the remark class is reported at
    // all.
    info_level_option = 7;
    load_module_file("a", "FILE 0,/no/such/src.f90");
    ASSERT_EQ(symbol_fixtures::recorded().size(), 1u);
    EXPECT_EQ(symbol_fixtures::recorded()[0].msg_class, MC_REMARK);
    EXPECT_NE(messages().find("Cannot find source file for module M"), std::string::npos);
}

TEST_F(File_record, MissingSourceFoundByBaseName)
{
    mkdir("inc", 0755);
    write_file("inc/src.f90", "x");
    set_mtime("inc/src.f90", 1200000000);
    // The option pointer refers to this local array, which must therefore outlive the load. The
    // count is set along with it.
    const char *dirs[] = {"inc"};
    i_option = dirs;
    n_I_options = 1;
    // The recorded directory does not exist, so src.f90 is sought in the include directory. The
    // file found there goes through the same time check, and the warning names the path where it
    // was found.
    load_module_file("a", "FILE 0,/moved/away/src.f90");
    EXPECT_EQ(messages(), "Warning: File inc/src.f90 containing module M needs recompilation\n");
}

TEST_F(File_record, IntrinsicModuleIsNotChecked)
{
    // The load would have something to say about both files, one source being newer and the other
    // missing, even at this level. The last number of the MODULE line, 1 here and 0 in the other
    // tests, turns the check off.
    info_level_option = 7;
    write_file("src.f90", "x");
    set_mtime("src.f90", 1200000000);
    load_module_file("a", "FILE 0,src.f90", "MODULE M,1,1");
    load_module_file("b", "FILE 0,/no/such.f90", "MODULE N,1,1");
    EXPECT_EQ(messages(), "");
}

TEST_F(File_record, WholeLoadIsSilent)
{
    // With w_option set again, the newer source and the missing one both pass without a message;
    // the same newer source gives a warning when it is clear.
    w_option = 1;
    write_file("src.f90", "x");
    set_mtime("src.f90", 1200000000);
    load_module_file("a", "FILE 0,src.f90");
    load_module_file("b", "FILE 0,/no/such.f90", "MODULE N,1,0");
    EXPECT_EQ(messages(), "");
}

} // namespace
