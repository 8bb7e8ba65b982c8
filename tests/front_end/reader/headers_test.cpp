// Header lines: the version character, the first header fixing the kinds
// and options, and the checks of later headers with their messages and
// classes (shown with w_option cleared; a whole load is silent).
#include "death_test.h"
#include "reader_fixture.h"
#include "types/kinds.h"

using namespace reader_fixture;

namespace {

class Headers : public Reader {
protected:
    // A one-file program whose header is the text given.
    int load(const std::string &name, const std::string &header)
    {
        // The body is just END, so whatever the load reports comes from the header.
        write_file(name + ".g90", header + "\nEND\n");
        return read_stab((name + ".f90").c_str(), 0);
    }
};

TEST_F(Headers, FirstHeaderSelectsTheNumbering)
{
    // After the version character come the HPF and -bc=2.0 flags, the number of the default
    // integer kind, and then the -r8 and -i8 flags. Version 9 stops there; the later versions N
    // and O add a sixth field for -C=undefined.
    ASSERT_EQ(load("a", "V9 0 0 3 0 0"), 1);
    EXPECT_EQ(i32_kind, 3);
    EXPECT_EQ(r8_option, 0);
    EXPECT_EQ(i8_option, 0);
    // The first load leaves w_option set, which is why tests that expect warnings clear it before
    // the next load.
    EXPECT_EQ(w_option, 1);
    EXPECT_EQ(input_version, 0);  // restored after the file
}

TEST_F(Headers, ByteAndUniqueNumberings)
{
    ASSERT_EQ(load("a", "VO 0 0 4 1 1 1"), 1);
    EXPECT_EQ(i32_kind, 4);
    EXPECT_EQ(r8_option, 1);
    EXPECT_EQ(i8_option, 1);
    EXPECT_EQ(Cundef_option, 1);
}

TEST_F(Headers, UniqueKindsLoadEveryFile)
{
    // A program compiled with -kind=unique: later headers are compared
    // with the first header's own number, so every file loads.
    ASSERT_EQ(load("a", "VN 0 0 103 0 0 0"), 1);
    EXPECT_EQ(i32_kind, 103);
    // Cleared so that a wrongly detected mismatch would appear as a message instead of being
    // muted.
    w_option = 0;
    ASSERT_EQ(load("b", "VN 0 0 103 0 0 0"), 1);
    EXPECT_EQ(messages(), "");
}

TEST_F(Headers, BadHeaders)
{
    // The colon is the character right after '9', so it tests the edge of the digit range, while
    // the letter P lies beyond the known versions and counts as a future one. The version must be
    // followed by a blank, and a seventh number is refused as an error of the header.
    struct Case {
        const char *header, *message;
    } cases[] = {
        {"VP 0 0 4 0 0 0", "Fatal Error: Module information file x.g90 has a future version"},
        {"V: 0 0 4 0 0 0", "x.g90 is not a valid module information file"},
        {"X9 0 0 4 0 0 0", "x.g90 is not a valid module information file"},
        {"V9x0 0 4 0 0 0", "x.g90 is not a valid module information file"},
        {"VN 0 1 4 0 0 0", "The -bc=2.0 option is no longer supported"},
        {"VN 0 0 4 0 0 0 0", "Invalid format (header) for module file \"x.g90\""},
    };
    for (const Case &c : cases) {
        // Each of these headers ends the process, and each must be the first header of its run, so
        // every case starts in a fresh child.
        Child_result r = run_in_child([&] { load("x", c.header); });
        EXPECT_TRUE(r.exited) << c.header;
        EXPECT_EQ(r.exit_status, 2) << c.header;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.header << "\n" << r.err;
    }
}

TEST_F(Headers, OlderVersionsHaveFewerFields)
{
    // Version 5: no r8, i8 or C=undefined field; the run keeps its own.
    ASSERT_EQ(load("a", "V5 0 0 4"), 1);
    // Only the second load is meant to show its warning. Its version-8 header has the -r8 field
    // but none for -i8, so the latter cannot be reported as different.
    w_option = 0;
    // A version-8 file compiled with -r8 against a run without it.
    ASSERT_EQ(load("b", "V8 0 0 4 1"), 1);
    EXPECT_EQ(messages(),
              "Warning: Incompatible option setting for module b.f90 (was compiled with the -r8 "
              "option)\n");
}

TEST_F(Headers, LaterHeaderOptionWarnings)
{
    // When -r8 and -i8 both differ, they are reported together as -double, which keeps the count
    // of messages at one. The direction decides between "was" and "was not". The last row has two
    // equal headers: the HPF warning depends on the later header alone, not on a mismatch.
    struct Case {
        const char *first, *later, *message;
    } cases[] = {
        {"VN 0 0 4 0 0 0", "VN 0 0 4 1 0 0", "(was compiled with the -r8 option)"},
        {"VN 0 0 4 0 0 0", "VN 0 0 4 0 1 0", "(was compiled with the -i8 option)"},
        {"VN 0 0 4 0 0 0", "VN 0 0 4 1 1 0", "(was compiled with the -double option)"},
        {"VN 0 0 4 0 1 0", "VN 0 0 4 0 0 0", "(was not compiled with the -i8 option)"},
        {"VN 0 0 4 1 1 0", "VN 0 0 4 0 0 0", "(was not compiled with the -double option)"},
        {"VN 0 0 4 1 0 0", "VN 0 0 4 0 0 0", "(was not compiled with the -r8 option)"},
        {"VN 1 0 4 0 0 0", "VN 1 0 4 0 0 0", "HPF-using module"},
    };
    for (const Case &c : cases) {
        // The first header fixes the options once for a run, so the fixture is reset by hand for
        // each row. The calls stay paired with the framework's own SetUp before the body and
        // TearDown after it.
        TearDown();
        SetUp();
        ASSERT_EQ(load("a", c.first), 1);
        EXPECT_EQ(messages(), "") << "a whole load is silent";
        w_option = 0;
        ASSERT_EQ(load("b", c.later), 1);
        ASSERT_EQ(symbol_fixtures::recorded().size(), 1u) << c.later << messages();
        EXPECT_EQ(symbol_fixtures::recorded()[0].msg_class, MC_WARNING);
        EXPECT_NE(messages().find(c.message), std::string::npos) << messages();
    }
}

TEST_F(Headers, LaterHeaderWarningsAreMutedWhileLoading)
{
    // The later header differs in the HPF, -r8 and -i8 fields, each of which gives a warning
    // above. Nothing is shown because w_option is still set from the first load.
    ASSERT_EQ(load("a", "VN 0 0 4 0 0 0"), 1);
    ASSERT_EQ(load("b", "VN 1 0 4 1 1 0"), 1);
    EXPECT_EQ(messages(), "");
}

TEST_F(Headers, LaterHeaderFatalMismatches)
{
    // These differences cannot be muted: w_option stays set here and the run ends all the same.
    // Kind number 3 is reported as sequential, 4 as byte and 103 as unique.
    struct Case {
        const char *first, *later, *message;
    } cases[] = {
        {"VN 0 0 4 0 0 0", "VN 0 0 3 0 0 0",
         "Incompatible option setting for module b.f90 (was compiled with the -kind=sequential option)"},
        {"VN 0 0 4 0 0 0", "VN 0 0 103 0 0 0", "(was compiled with the -kind=unique option)"},
        {"VN 0 0 3 0 0 0", "VN 0 0 4 0 0 0", "(was compiled with the -kind=byte option)"},
        {"VN 0 0 4 0 0 0", "VN 0 0 4 0 0 1", "(was compiled with the -C=undefined option)"},
        {"VN 0 0 4 0 0 1", "VN 0 0 4 0 0 0", "(was not compiled with the -C=undefined option)"},
        {"VN 0 0 4 0 0 0", "VN 0 1 4 0 0 0", "Module b.f90 was compiled with the -bc=2.0 option"},
    };
    for (const Case &c : cases) {
        TearDown();
        SetUp();
        ASSERT_EQ(load("a", c.first), 1);
        // The first file is loaded outside the child, which must start with the options already
        // fixed by it; only the later header is expected to be fatal.
        Child_result r = run_in_child([&] { load("b", c.later); });
        EXPECT_EQ(r.exit_status, 2) << c.later;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.later << "\n" << r.err;
        EXPECT_NE(r.err.find("Fatal Error"), std::string::npos) << r.err;
    }
}

} // namespace
