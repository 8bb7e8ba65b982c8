// The search of information files in temporary directories: the path
// itself, the base name in the current directory and the -I directories,
// the library directory, the ".mod" fallback, the natures, and
// loaded_files.
#include <sys/stat.h>

#include "death_test.h"
#include "reader/records.h"
#include "reader_fixture.h"
#include "symbols/symbol_lookup.h"
#include "types/value_store.h"

using namespace reader_fixture;

namespace {

// Finds out which of several candidate information files the reader opens. The tests plant copies
// holding different values of one constant, run read_stab or load_module, and look the value up in
// the symbol table to learn which copy was read. Where only the search matters, they call
// search_for_module and compare the path it hands back. File names are relative, so the -I list,
// the library path and the files must be in place before the call.
const char *const HEADER = "VN 0 0 4 0 0 0\n";

// A one-unit information file: a module whose PARAMETER WHERE tells which
// copy was read.
std::string module_text(const std::string &name, int where, bool mod_file = true)
{
    // The two forms differ in the extra field on the MODULE line and in the ending: a ".mod" text
    // stops at ENDMOD, a ".g90" text goes on to END. The FILE line gives NAME_src.f90 as the
    // source, which the loading tests rely on. For where = 7 the value line is "=7".
    return std::string(HEADER) + "MODULE " + name + (mod_file ? ",1,0,0\n" : ",1,0\n") +
           "FILE 0," + name + "_src.f90\n" + "PARAMETER WHERE 1 4 3 0 0 0 0 0 0 0 0\n=" +
           std::to_string(where) + "\nENDMOD\n" + (mod_file ? "" : "END\n");
}

// A program file with a main program holding PARAMETER WHERE.
std::string program_text(int where)
{
    return std::string(HEADER) + "PROC P 0 1 0 0 0 8 0 0 -4 0 0 0 0 0 0 0\n" +
           "PARAMETER WHERE 1 4 3 0 0 0 0 0 0 0 0\n=" + std::to_string(where) + "\nENDPROC\nEND\n";
}

class Search : public Reader {
protected:
    // Owns the text that dir_texts points into, so the two must change together.
    std::vector<std::string> dirs;
    std::vector<const char *> dir_texts;
    void set_I(std::initializer_list<const char *> list)
    {
        // All strings are copied before any c_str() is taken: growing the vector afterwards could
        // move them and leave dangling pointers. i_option then points into dir_texts, so the list
        // is valid only until the next set_I or the end of the fixture.
        dirs.assign(list.begin(), list.end());
        dir_texts.clear();
        for (const std::string &d : dirs) dir_texts.push_back(d.c_str());
        i_option = dir_texts.data();
        n_I_options = int32_t(dir_texts.size());
    }
    // WHERE of the unit named (a module, or the main program P).
    int64_t where(const char *unit)
    {
        // A missing unit or a missing WHERE gives -1, which no test plants, so a failed lookup
        // cannot pass for a copy.
        Symbol *u = find_in_scope(mkstring(unit), S_NAME, global_scope, 1, 0);
        if (u == nullptr) return -1;
        Scope *s = find_scope(u);
        Symbol *w = find_in_scope(mkstring("WHERE"), S_PARAMETER, s, 1, 0);
        return w == nullptr ? -1 : get_iscalar(w->param.value);
    }
};

TEST_F(Search, SourcePathThenBaseNameThenModFile)
{
    mkdir("dir", 0755);
    write_file("dir/prog.g90", program_text(1));
    write_file("prog.g90", program_text(2));
    // Both copies define P, so the value 1 shows that the path as given wins over the base name in
    // the current directory.
    ASSERT_EQ(read_stab("dir/prog.f90", 0), 1);
    EXPECT_EQ(where("P"), 1);
}

TEST_F(Search, BaseNameInTheCurrentDirectory)
{
    write_file("prog.g90", program_text(2));
    ASSERT_EQ(read_stab("/no/such/dir/prog.f90", 0), 1);
    EXPECT_EQ(where("P"), 2);
}

TEST_F(Search, IncludeDirectoryWithoutSlash)
{
    mkdir("inc1", 0755);
    mkdir("inc2", 0755);
    write_file("inc2/prog.g90", program_text(3));
    // inc1 exists but is empty, so the search has to go on to the second directory.
    set_I({"inc1", "inc2"});
    ASSERT_EQ(read_stab("/elsewhere/prog.f90", 0), 1);
    EXPECT_EQ(where("P"), 3);
}

TEST_F(Search, IncludeDirectoryWithSlash)
{
    mkdir("inc2", 0755);
    write_file("inc2/prog.g90", program_text(3));
    set_I({"inc2/"});
    // The path goes in as the name sought and comes back as the name opened; the caller closes the
    // stream.
    std::string path = "prog.g90";
    FILE *fp = search_for_module(path, "prog.g90", 3, nullptr);
    ASSERT_NE(fp, nullptr);
    fclose(fp);
    EXPECT_EQ(path, "inc2/prog.g90");  // no second '/'
}

TEST_F(Search, LibraryDirectoryAndNatures)
{
    mkdir("lib", 0755);
    write_file("lib/prog.g90", program_text(4));
    library_path = "lib";
    ASSERT_EQ(read_stab("/elsewhere/prog.f90", 0), 1);
    EXPECT_EQ(where("P"), 4);
    // Nature 2 (non-intrinsic) never looks in the library.
    std::string path = "zz.g90";
    write_file("lib/zz.g90", program_text(5));
    // The copy in lib is the only zz.g90 so far. The local one is written after this check because
    // it could otherwise be found.
    EXPECT_EQ(search_for_module(path, "zz.g90", 2, nullptr), nullptr);
    // Nature 1 (intrinsic) looks only there, whatever the path says.
    write_file("zz.g90", program_text(6));
    int library = 0;
    path = "zz.g90";
    FILE *fp = search_for_module(path, "zz.g90", 1, &library);
    ASSERT_NE(fp, nullptr);
    fclose(fp);
    EXPECT_EQ(path, "lib/zz.g90");
    EXPECT_EQ(library, 1);
}

TEST_F(Search, IntrinsicModuleOnlyFromTheLibrary)
{
    mkdir("lib", 0755);
    library_path = "lib";
    write_file("first.g90", std::string(HEADER) + "END\n");
    ASSERT_EQ(read_stab("first.f90", 0), 1);
    // The copies differ only in value, 7 in the library and 8 in the current directory, so 7 shows
    // that nature 1 passed over the local file.
    write_file("lib/imod.mod", module_text("IMOD", 7));
    write_file("imod.mod", module_text("IMOD", 8));
    load_module(mkstring("IMOD"), 1);
    EXPECT_EQ(where("IMOD"), 7);
}

TEST_F(Search, Omp_lib64WithI8OnlyInTheLibrary)
{
    i8_option = 1;
    mkdir("lib", 0755);
    mkdir("inc", 0755);
    library_path = "lib";
    set_I({"inc"});
    // One letter is enough content, since these files are opened but never parsed.
    write_file("lib/omp_lib64.mod", "x");
    write_file("inc/omp_lib.mod", "x");
    std::string path = "omp_lib.mod";
    // The library has no omp_lib.mod, so success here depends on the name being changed to
    // omp_lib64.mod.
    FILE *fp = search_for_module(path, "omp_lib.mod", 1, nullptr);
    ASSERT_NE(fp, nullptr);
    fclose(fp);
    EXPECT_EQ(path, "lib/omp_lib64.mod");
    // The first search overwrote path with the library's file, so it is set again.
    path = "omp_lib.mod";
    fp = search_for_module(path, "omp_lib.mod", 3, nullptr);
    ASSERT_NE(fp, nullptr);
    fclose(fp);
    EXPECT_EQ(path, "inc/omp_lib.mod");
}

TEST_F(Search, ModuleNameLowerCasedAndModFallback)
{
    write_file("first.g90", std::string(HEADER) + "END\n");
    ASSERT_EQ(read_stab("first.f90", 0), 1);
    // No ".g90" for the module's source: the ".mod" itself is read.
    write_file("mymod.mod", module_text("MYMOD", 9));
    load_module(mkstring("MyMod"), 3);
    EXPECT_EQ(where("MYMOD"), 9);
    // first.f90 is entry 0. The module adds the source named on its FILE line, not the name of the
    // ".mod" file.
    ASSERT_EQ(n_loaded_files, 2);
    EXPECT_STREQ(loaded_files[1], "MYMOD_src.f90");
}

TEST_F(Search, ModuleSourceDebugInformationPreferred)
{
    write_file("first.g90", std::string(HEADER) + "END\n");
    ASSERT_EQ(read_stab("first.f90", 0), 1);
    write_file("m2.mod", module_text("M2", 10));
    // The FILE line of m2.mod names M2_src.f90, whose ".g90" is this file; 11 rather than 10 shows
    // it replaced the ".mod".
    write_file("M2_src.g90", module_text("M2", 11, false));
    load_module(mkstring("M2"), 3);
    EXPECT_EQ(where("M2"), 11);
    // The source is in loaded_files: main's marker for it reads nothing.
    write_file("M2_src.g90", "garbage");
    EXPECT_EQ(read_stab("M2_src.f90", 0), 1);
}

TEST_F(Search, ModFileStopsAfterItsFirstBlock)
{
    // With no prog.g90 the ".mod" is read, and TWO follows the first ENDMOD, so it must not reach
    // the global scope.
    write_file("prog.mod", module_text("ONE", 1) + "MODULE TWO,1,0,0\nENDMOD\n");
    ASSERT_EQ(read_stab("prog.f90", 0), 1);
    EXPECT_EQ(where("ONE"), 1);
    EXPECT_EQ(find_in_scope(mkstring("TWO"), S_NAME, global_scope, 1, 0), nullptr);
}

// The report names the file sought first, the names then sought and every
// directory tried, in the search order, and how to add one.
TEST_F(Search, NothingFoundSaysWhatWasSoughtAndWhere)
{
    EXPECT_EQ(read_stab("dir/prog.f90", 0), 0);
    EXPECT_EQ(messages(), "Error: Cannot find debug info file \"dir/prog.g90\"\n"
                          "       Looked for prog.g90 and prog.mod in the current directory\n"
                          "       (-I DIR adds a directory to search)\n");
    // Drops the first report so that the next comparison sees only the second.
    symbol_fixtures::recorded().clear();
    set_I({"inc", "more/"});
    library_path = "lib";
    EXPECT_EQ(read_stab("calls.f90", 0), 0);
    EXPECT_EQ(messages(), "Error: Cannot find debug info file \"calls.g90\"\n"
                          "       Looked for calls.g90 and calls.mod in the current directory, inc, more/, lib\n"
                          "       (-I DIR adds a directory to search)\n");
}

TEST_F(Search, DirectoriesAreNotFiles)
{
    // On some systems fopen succeeds on a directory, so an open stream alone does not prove a
    // usable file; the search must move on to prog.mod.
    mkdir("prog.g90", 0755);
    write_file("prog.mod", module_text("ONE", 1));
    ASSERT_EQ(read_stab("prog.f90", 0), 1);
    EXPECT_EQ(where("ONE"), 1);
}

TEST_F(Search, ExtensionOnlyAfterTheLastSlash)
{
    mkdir("v1.2", 0755);
    write_file("v1.2/prog.g90", program_text(12));
    // The only dot belongs to the directory. Cutting at it would give "v1.g90", whereas the name
    // sought is "v1.2/prog.g90".
    ASSERT_EQ(read_stab("v1.2/prog", 0), 1);
    EXPECT_EQ(where("P"), 12);
}

TEST_F(Search, MissingModuleIsFatal)
{
    write_file("first.g90", std::string(HEADER) + "END\n");
    ASSERT_EQ(read_stab("first.f90", 0), 1);
    // Unlike read_stab, which returns 0 when nothing is found, load_module does not return.
    EXPECT_FATAL(load_module(mkstring("NOPE"), 3), "Cannot find module NOPE");
}

TEST_F(Search, ManySourceFiles)
{
    // More than 1,000 source files load (loaded_files grows).
    for (int k = 0; k < 1100; ++k) {
        std::string name = "f" + std::to_string(k);
        write_file(name + ".g90", std::string(HEADER) + "END\n");
        ASSERT_EQ(read_stab((name + ".f90").c_str(), 0), 1);
    }
    EXPECT_EQ(n_loaded_files, 1100);
    // A source already loaded still gives 1 but adds no entry, so the count stays at 1100.
    EXPECT_EQ(read_stab("f5.f90", 0), 1);
    EXPECT_EQ(n_loaded_files, 1100);
}

} // namespace
