// Damaged copies of the fixture program: each damage must end the run as a
// format error (exit status 2) with its message and tag, never as a crash
// or an internal error.
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "death_test.h"
#include "reader/fields.h"
#include "reader/records.h"
#include "reader_fixture.h"

using namespace reader_fixture;

namespace {

// Each row is one replacement in an otherwise intact copy of the fixture, so the message can be
// put down to that damage alone.
struct Damage {
    const char *file;     // the fixture file changed
    const char *from;     // the text replaced (its first occurrence)
    const char *to;
    const char *message;  // what standard error must hold
};

// The text to replace must match the fixture to the blank and be long enough for its first
// occurrence to be the intended one. Most rows name the tag of the check that must refuse the
// damage, such as the type code 99 for VAR N. Rows may also insert a whole record before an intact
// one, as the REF and GENERIC rows do, or cut the file short, as "ENDPRO" does.
const Damage damages[] = {
    {"main.g90", "END\n", "ENDX\n", "Invalid format for module file \"main.g90\""},
    {"main.g90", "VAR T 2", "VAX T 2", "Fatal Error: load_proc: Bad input"},
    {"main.g90", "VAR N 1 ", "VAR N x ", "Invalid format (readint) for module file \"main.g90\""},
    {"main.g90", "VAR N 1 ", "VAR 9N 1 ", "(read_word)"},
    {"main.g90", "VAR N 1   1 4 3", "VAR N 1   1 4 g", "(readhex)"},
    {"main.g90", "VAR N 1   1 4 3", "VAR N 1   99 4 3", "(load_namesym type)"},
    {"main.g90", "VAR N 1   1 4 3", "VAR N 1   1 -4 3", "(load_namesym KIND)"},
    {"main.g90", "VAR N 1   1 4 3", "VAR N 1   1 4 7fff", "(load_namesym cdtype)"},
    {"main.g90", "(2 1 6", "(32 1 6", "(load_namesym rank)"},
    {"main.g90", "0 1 0 0 0 (1 1 5", "0 1 0 0 0 [1 1 5", "(load_namesym_v9: expected '(')"},
    {"main.g90", "1 1 0 4),0", "1 1 0 4);0", "(load_namesym: expected ',')"},
    {"main.g90", "VAR N 1   1 4 3 0 0 0 0 0 0 0 0", "VAR N 1   1 4 3 0 0 1 X, 0 0 0 0 0",
     "(load_namesym: bad coshape)"},
    {"main.g90", "VAR N 1   1 4 3 0 0 0 0 0 0 0 0", "VAR N 1   1 4 3 0 0 1 F. 0 0 0 0 0",
     "(load_namesym: expected comma)"},
    {"main.g90", "VAR N 1   1 4 3 0 0 0 0 0 0 0 0", "VAR N 1   1 4 3 0 0 0 0 0 0 0 0 0",
     "(load_namesym INTENT)"},
    {"main.g90", "VAR N 1   1 4 3 0 0 0 0 0 0 0 0", "VAR N 1   1 4 3 0 0 0 0 0 0 0 5",
     "(load_namesym INTENT)"},
    {"main.g90", "VAR B 1   7 BOX@SHAPES", "VAR B 1   7 BOX@NOSUCH", "(load_namesym module)"},
    {"main.g90", "VAR B 1   7 BOX@SHAPES", "VAR B 1   7 BAX@SHAPES", "(load_namesym no type)"},
    {"main.g90", "\n=42\n", "\n+42\n", "(load_value: expected '=')"},
    {"main.g90", "= hi yo", "=#hi yo", "Invalid format for module file \"main.g90\""},
    {"main.g90", "=1\n=4\n", "=1\n+4\n", "(load_value: expected '=')"},
    {"main.g90", "=40200000\n", "=40200000 1\n", "(readhex)"},
    {"main.g90", "COMMON /BLK/", "COMMON BLK/", "Invalid format for module file \"main.g90\""},
    {"main.g90", "16 0  CA", "16 0 CA", "Invalid format for module file \"main.g90\""},
    {"main.g90", "NAMELIST /NL/", "NAMELIST NL/", "Invalid format for module file \"main.g90\""},
    {"main.g90", "USE SHAPES 2", "USE NOSUCH 2", "Cannot find module NOSUCH"},
    {"main.g90", "USE SHAPES 2", "USE SHAPES 7", "(read_use)"},
    {"main.g90", "USE SHAPES 2", "USE SHAPES 2,NOTONLY", "(read_use)"},
    {"main.g90", "USE SHAPES 2", "USE SHAPES 2,ONLY:MISSING=>MISSING",
     "Module files inconsistent"},
    {"main.g90", "PROC SHOW 0 5", "PROC SHOW 0 99", "(load_proc kind)"},
    {"main.g90", "PROC SHOW 0 5", "PROC SHOW 70000 5", "(load_proc dummies)"},
    {"main.g90", "ENDPROC\nENDPROC\n", "ENDPROC\nENDPROC x\n", "(load_proc)"},
    {"main.g90", "PROC SHOW", "NIPROC SHOW", "(niproc (name)"},
    {"main.g90", "PROC SHOW", "NIPROC (IFACE SHOW", "(niproc name))"},
    {"main.g90", "PROC SHOW", "NIPROC (IFACE)SHOW", "(niproc name )"},
    {"main.g90", "PROC SHOW", "BINDPROC x SHOW", "Fatal Error: load_: bad input 1"},
    {"main.g90", "VAR J 2 ", "LABEL 5x\nVAR J 2 ", "(load_label)"},
    {"main.g90", "VAR J 2 ", "IMPORT X Y\nVAR J 2 ", "(read_import)"},
    {"main.g90", "VAR J 2 ", "REF A(B@SHAPES),3\nVAR J 2 ", "(read_ref: unrecognised access type)"},
    {"main.g90", "VAR J 2 ", "REF A B@SHAPES),1\nVAR J 2 ", "(read_ref: missing '(')"},
    {"main.g90", "VAR J 2 ", "REF A(B SHAPES),1\nVAR J 2 ", "(read_ref: '@' expected)"},
    {"main.g90", "VAR J 2 ", "REF A(B@SHAPES,1\nVAR J 2 ", "(read_ref: missing ')')"},
    {"main.g90", "VAR J 2 ", "REF A(B@SHAPES) 1\nVAR J 2 ", "(read_ref: missing ',')"},
    {"main.g90", "VAR J 2 ", "REF A(B@SHAPES),1 \nVAR J 2 ", "(read_ref: expected eoln)"},
    {"main.g90", "VAR J 2 ", "GENERIC G x\nVAR J 2 ", "(load_generic)"},
    {"main.g90", "VAR J 2 ", "EQUIV 1 0 0 1 1 1 ;\nVAR J 2 ", "Invalid format for module file"},
    {"main.g90", "ENDPROC\nEND\n", "ENDPRO", "Unexpected end of file \"main.g90\""},
    {"main.g90", "PROC SCALE 2 2 0 0 0 8", "GMODPROC G:X\nPROC SCALE 2 2 0 0 0 8", "Invalid format for module file"},
    {"main.g90", "PROC SCALE 2 2 0 0 0 8", "GMODPROC G: \nPROC SCALE 2 2 0 0 0 8", "(load_generic_modproc list)"},
    {"main.g90", "PROC SCALE 2 2 0 0 0 8", "GMODPROC G \nPROC SCALE 2 2 0 0 0 8", "(load_generic_modproc)"},
    {"main.g90", "PROC SCALE 2 2 0 0 0 8", "ENTRY E.SCALE 0 8 0 0 -4 0 0 0 0 0 0 0\nPROC SCALE 2 2 0 0 0 8", "(load_entry)"},
    {"shapes.g90", "  ID  0", " ID  0", "(load_components)"},
    {"shapes.g90", "ENDTYPE", "ENDTYPX", "(load_components: expected ENDTYPE/CONTAINS)"},
    {"shapes.g90", "TYPE BOX 0 16 0 24", "TYPE BOX 0 x 0 24", "(readint)"},
    {"shapes.g90", "=7\n", "=7 8\n", "Invalid format"},
    {"shapes.g90", "MODULE SHAPES,1,0", "MODULE SHAPES,1,0 x", "(MODULE)"},
    {"shapes.g90", "FILE 0,shapes.f90", "FILE 0 shapes.f90", "(FILE)"},
    {"shapes.g90", "VO 0 0 4 0 0 0", "VO 0 0 3 0 0 0", "was compiled with the -kind=sequential option"},
    {"shapes.g90", "=0 3ff00000\n", "=0 3ff00000\n=0\n", "(readhex)"},
};

class Format_errors : public Reader {};

TEST_F(Format_errors, DamagedFixturesEndAsFormatErrors)
{
    for (const Damage &d : damages) {
        // A fatal error ends the process, so each damage gets a child of its own. The fixture is
        // copied afresh inside it, so no damage carries over to the next row.
        Child_result r = run_in_child([&] {
            copy_fixture("program", {"main.g90", "shapes.g90", "shapes.mod", "main.f90", "shapes.f90"});
            std::string text = read_file(d.file);
            size_t at = text.find(d.from);
            // Status 9 differs from the expected 2, so a row that no longer matches its fixture
            // fails the test instead of loading an undamaged file.
            if (at == std::string::npos) {
                fprintf(stderr, "damage text not found\n");
                exit(9);
            }
            // The length is that of the old text; the new one may be longer or shorter, and the
            // rest of the file moves accordingly.
            text.replace(at, std::strlen(d.from), d.to);
            write_file(d.file, text);
            read_stab("main.f90", 0);
            // Reached only if the load returns, so damage that is accepted shows up as status 0.
            exit(0);
        });
        // False when the child was ended by a signal, which tells a crash from an error exit.
        EXPECT_TRUE(r.exited) << d.to << "\n" << r.err;
        EXPECT_EQ(r.exit_status, 2) << d.to << "\n" << r.err;
        EXPECT_NE(r.err.find(d.message), std::string::npos) << d.to << "\n" << r.err;
        // Searched for separately, so that an internal error fails the test whatever its exit
        // status.
        EXPECT_EQ(r.err.find("Internal Error"), std::string::npos) << d.to << "\n" << r.err;
    }
}

TEST_F(Format_errors, ReadErrorOnADirectory)
{
    mkdir("d", 0755);
    // Opening a directory for reading succeeds on Linux and only the first read fails. The reader
    // must then ask the stream whether it met an error or the end of the file, and report the
    // system's reason.
    EXPECT_FATAL({
        Info_file f;
        f.fp = fopen("d", "r");
        f.name = "d";
        readint(f);
    }, "I/O error Is a directory on file \"d\"");
}

TEST_F(Format_errors, UseCycleBetweenModuleFiles)
{
    // Loading P leads to A, A to B, and B back to A before A is complete. The reader has to notice
    // that A is still being loaded; otherwise it would recurse without end.
    write_file("a.mod", "VN 0 0 4 0 0 0\nMODULE A,1,0,0\nFILE 0,a.f90\nUSE B 1\nENDMOD\n");
    write_file("b.mod", "VN 0 0 4 0 0 0\nMODULE B,1,0,0\nFILE 0,b.f90\nUSE A 1\nENDMOD\n");
    write_file("p.g90", "VN 0 0 4 0 0 0\nPROC P 0 1 0 0 0 8 0 0 -4 0 0 0 0 0 0 0\nUSE A 1\nENDPROC\nEND\n");
    Child_result r = run_in_child([&] { read_stab("p.f90", 0); });
    EXPECT_EQ(r.exit_status, 2) << r.err;
    EXPECT_NE(r.err.find("Invalid format (USE cycle)"), std::string::npos) << r.err;
}

// NI records whose interface the completion cannot take: a chain that
// ends at no procedure, a chain that runs in a circle (refused at the
// record that closes it, whichever order the records come in), and an
// intrinsic that has no argument list to build an interface from.
TEST_F(Format_errors, DamagedNamedInterfaceRecords)
{
    // The tail completes the last record of each case, which is why those texts stop at the name.
    // Records before the last carry their own fields and line ends.
    const std::string proc = " 1 10 0 0 0 8 0 0 -4 0 0 0 0 0 0 0\n";
    // In the three-record case F takes its interface from H, G from F, and H from G. The first two
    // leave the chain open, and the record for H closes it and is refused. In the last case a PROC
    // record for MAX comes first, and the interface is still refused as an intrinsic.
    struct Case {
        const char *records;
        const char *tag;
    } cases[] = {
        {"VAR V 1   1 4 3 0 0 0 0 0 0 0 0\nNIPROC (V) F", "(niproc interface)"},
        {"NIPROC (F) F", "(niproc circle)"},
        {"NIPROC (G) F 1 10 0 0 0 8 0 0 -4 0 0 0 0 0 0 0\nNIPROC (F) G", "(niproc circle)"},
        {"NIPROC (H) F 1 10 0 0 0 8 0 0 -4 0 0 0 0 0 0 0\nNIPROC (F) G 1 10 0 0 0 8 0 0 -4 0 0 0 0 0 0 0\n"
         "NIPROC (G) H",
         "(niproc circle)"},
        {"NIPROC (MAX) F", "(niproc intrinsic)"},
        {"NIPROC (DBLE) F", "(niproc intrinsic)"},
        {"NIPROC (DATE_AND_TIME) F", "(niproc intrinsic)"},
        {"PROC MAX 0 6 0 0 0 8 0 0 -4 0 0 0 0 0 0 0\nENDPROC\nNIPROC (MAX) F", "(niproc intrinsic)"},
    };
    for (const Case &c : cases) {
        // The first fatal error ends the run, so each case is loaded in a separate child.
        Child_result r = run_in_child([&] {
            write_file("ni.g90", "VN 0 0 4 0 0 0\nMODULE M,1,0\n" + std::string(c.records) + proc + "ENDMOD\nEND\n");
            read_stab("ni.f90", 0);
            exit(0);
        });
        EXPECT_EQ(r.exit_status, 2) << c.records << "\n" << r.err;
        EXPECT_NE(r.err.find(c.tag), std::string::npos) << c.records << "\n" << r.err;
        EXPECT_EQ(r.err.find("Internal Error"), std::string::npos) << c.records << "\n" << r.err;
    }
}

TEST_F(Format_errors, OnlyListItemInTheModule)
{
    copy_fixture("program", {"main.g90", "shapes.g90", "shapes.mod", "main.f90", "shapes.f90"});
    std::string text = read_file("main.g90");
    // 12 is the length of "USE SHAPES 2". The renamed item exists in SHAPES, so this is the
    // accepted counterpart of the damage row whose ONLY list names MISSING. If the text were not
    // in the fixture, replace would throw.
    text.replace(text.find("USE SHAPES 2"), 12, "USE SHAPES 2,ONLY:LOCAL=>NSIDES");
    write_file("main.g90", text);
    ASSERT_EQ(read_stab("main.f90", 0), 1);
    EXPECT_EQ(messages(), "");
}

} // namespace

namespace {

// Inputs the fuzz target once found faults with: each must now load or end
// as a reported error (exit status 2), never as a crash or internal error.
TEST_F(Format_errors, FuzzFindingsEndAsReportedErrors)
{
    std::string dir = std::string(KELVO_SOURCE_DIR) + "/tests/fuzz/reader_regressions";
    std::vector<std::string> files;
    for (const auto &e : std::filesystem::directory_iterator(dir)) files.push_back(e.path().filename());
    // Directory iteration comes in no particular order; sorting keeps the order of failures the
    // same on each machine.
    std::sort(files.begin(), files.end());
    size_t count = 0;
    for (const std::string &name : files) {
        ++count;
        // Both fixtures are copied beside the input so that USE records naming their modules can
        // be resolved and the reader gets beyond a missing module.
        Child_result r = run_in_child([&] {
            copy_fixture("program", {"shapes.g90", "shapes.mod", "shapes.f90"});
            copy_fixture("demo", {"mymod.g90", "mymod.mod", "mymod.f90"});
            write_file("fuzz.g90", read_file(dir + "/" + name));
            read_stab("fuzz.f90", 0);
            exit(0);
        });
        EXPECT_TRUE(r.exited) << name << "\n" << r.err;
        // Either outcome is accepted, since some inputs may be valid and load; only the manner of
        // ending is tested.
        EXPECT_TRUE(r.exit_status == 0 || r.exit_status == 2) << name << "\n" << r.err;
        EXPECT_EQ(r.err.find("Internal Error"), std::string::npos) << name << "\n" << r.err;
    }
    // Without this, an empty directory would let the test pass with nothing tried. A directory
    // that does not exist throws at the iterator instead.
    EXPECT_GT(count, 0u);
}

} // namespace
