// INCLUDE lines of the free form: the search, the nesting limit, the
// refusals (recursive, too deep, not a regular file) with the streams they
// were given closed, recursion told by file identity, and line directives
// that name files.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "core/tokens.h"
#include "scanner_driver.h"

namespace {

int open_descriptors()
{
    int n = 0;
    DIR *d = opendir("/proc/self/fd");
    if (d == nullptr) return -1;
    while (dirent *e = readdir(d))
        if (e->d_name[0] != '.') n++;
    closedir(d);
    return n;
}

std::string after_include(const Scan_result &r)
{
    std::string codes = token_codes(r);
    size_t at = codes.find("TERROR");
    return at == std::string::npos ? codes : codes.substr(at);
}

TEST(Free_include, SearchOrderAndNames)
{
    enter_fresh_directory("kelvo_include");
    ASSERT_EQ(mkdir("d", 0755), 0);
    ASSERT_EQ(mkdir("e", 0755), 0);
    write_file("e/only.inc", "k = 1\n");
    Scanner_settings s;
    s.include_dirs = {"d", "e"};
    Scan_result r = scan_text("include 'only.inc'\nend\n", s);
    EXPECT_EQ(token_codes(r),
              "TINCLUDE TCCONST'only.inc' TZEOS TNAME'K' TEQUAL TICONST'1' TZEOS TIEOF TEND TZEOS");
    ASSERT_GE(r.tokens.size(), 5u);
    EXPECT_EQ(dump_line(r.tokens[3]), "e/only.inc:1:0 TNAME 'K'");
    EXPECT_EQ(dump_line(r.tokens[7]), "1:0 TIEOF");  // back at the INCLUDE line
    r = scan_text("include 'missing.inc'\nend\n", s);
    EXPECT_EQ(token_codes(r),
              "TINCLUDE TCCONST'missing.inc' TERROR'Cannot open INCLUDE file \"missing.inc\": No such file or "
              "directory' TZEOS TEND TZEOS");
}

// INCLUDE '' with a -I directory opens the directory itself: it is
// refused like a file that is missing, instead of ending the compilation
// at its first read.
TEST(Free_include, EmptyNameWithADirectory)
{
    enter_fresh_directory("kelvo_include");
    ASSERT_EQ(mkdir("d", 0755), 0);
    Scanner_settings s;
    s.include_dirs = {"d/"};
    Scan_result r = scan_text("include ''\nend\n", s);
    EXPECT_EQ(after_include(r), "TERROR'Cannot open INCLUDE file \"\": not a regular file' TZEOS TEND TZEOS");
    EXPECT_TRUE(r.reached_end);
}

TEST(Free_include, FifoRefusedAtOnce)
{
    enter_fresh_directory("kelvo_include");
    ASSERT_EQ(mkfifo("pipe.inc", 0644), 0);
    alarm(20);  // reading from the FIFO would wait for a writer for ever
    Scan_result r = scan_text("include 'pipe.inc'\nend\n");
    alarm(0);
    EXPECT_EQ(after_include(r),
              "TERROR'Cannot open INCLUDE file \"pipe.inc\": not a regular file' TZEOS TEND TZEOS");
}

// A file that includes itself under another name is refused at that
// INCLUDE line: its text is not read a second time.
TEST(Free_include, SelfIncludeUnderAnotherName)
{
    enter_fresh_directory("kelvo_include");
    ASSERT_EQ(mkdir("d", 0755), 0);
    ASSERT_EQ(symlink("../a.inc", "d/link.inc"), 0);
    write_file("a.inc", "x = 1\ninclude 'd/link.inc'\n");
    struct Case {
        const char *line;
        const char *refused;  // the name in the message
        int ends;             // INCLUDE files read to their end
    };
    const Case cases[] = {
        {"include './main.f90'", "./main.f90", 0},
        {"include 'd/../main.f90'", "d/../main.f90", 0},
        {"include 'a.inc'", "d/link.inc", 1},  // a.inc includes itself through the link
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        Scan_result r = scan_text(std::string(c.line) + "\nend\n", {}, "main.f90");
        std::string codes = token_codes(r);
        std::string refusal = "TERROR'Recursive INCLUDE of file \"" + std::string(c.refused) + "\"' TZEOS";
        EXPECT_NE(codes.find(refusal), std::string::npos) << r.dump;
        int ends = 0, includes = 0, assignments = 0;
        for (const Scanned_token &t : r.tokens) {
            ends += t.code == TIEOF;
            includes += t.code == TINCLUDE;
            assignments += t.code == TNAME && t.text == "X";
        }
        EXPECT_EQ(ends, c.ends);
        EXPECT_EQ(includes, c.ends + 1);
        EXPECT_EQ(assignments, c.ends);
        EXPECT_TRUE(r.reached_end);
    }
}

// A line directive that names a file does not make that file an open one:
// an INCLUDE of it is read.
TEST(Free_include, FileNamedByALineDirectiveCanBeIncluded)
{
    enter_fresh_directory("kelvo_include");
    write_file("b.inc", "y = 2\n");
    Scan_result r = scan_text("#line 1 \"b.inc\"\ninclude 'b.inc'\nend\n");
    EXPECT_EQ(token_codes(r), "TINCLUDE TCCONST'b.inc' TZEOS TNAME'Y' TEQUAL TICONST'2' TZEOS TIEOF TEND TZEOS");
}

TEST(Free_include, SixtyFourthNestedFileIsTooDeep)
{
    enter_fresh_directory("kelvo_include");
    for (int k = 1; k <= 64; k++)
        write_file("f" + std::to_string(k) + ".inc",
                   k < 64 ? "include 'f" + std::to_string(k + 1) + ".inc'\n" : "z = 64\n");
    Scan_result r = scan_text("include 'f1.inc'\nend\n");
    std::string codes = token_codes(r);
    EXPECT_NE(codes.find("TERROR'INCLUDE file \"f64.inc\" too deeply nested' TZEOS"), std::string::npos);
    EXPECT_EQ(codes.find("TNAME'Z'"), std::string::npos);
    // 63 files were read and each ended.
    size_t ends = 0;
    for (const Scanned_token &t : r.tokens) ends += t.code == TIEOF;
    EXPECT_EQ(ends, 63u);
    EXPECT_TRUE(r.reached_end);
}

// Each refused INCLUDE closes the stream it opened.
TEST(Free_include, RefusedIncludesCloseTheirStreams)
{
    enter_fresh_directory("kelvo_include");
    std::string source;
    for (int k = 0; k < 70; k++) source += "include 'main.f90'\n";
    write_file("main.f90", source + "end\n");
    int before = open_descriptors();
    ASSERT_GT(before, 0);
    Scan_result r = scan_file("main.f90", {});
    EXPECT_EQ(open_descriptors(), before);
    int refused = 0;
    for (const Scanned_token &t : r.tokens) refused += t.code == TERROR;
    EXPECT_EQ(refused, 70);
    // And the files that were too deep.
    for (int k = 1; k <= 63; k++)
        write_file("g" + std::to_string(k) + ".inc", "include 'g" + std::to_string(k + 1) + ".inc'\n");
    std::string deep;
    for (int k = 0; k < 70; k++) deep += "include 'g1.inc'\n";
    write_file("g64.inc", deep);
    before = open_descriptors();
    r = scan_text("include 'g1.inc'\nend\n", {}, "deep.f90");
    EXPECT_EQ(open_descriptors(), before);
    EXPECT_TRUE(r.reached_end);
}

// An INCLUDE file that ends while a continuation line is looked for ends
// its statement there: the statement does not go on in the including file.
TEST(Free_include, FileEndingInsideAContinuation)
{
    enter_fresh_directory("kelvo_include");
    write_file("tail.inc", "k = 1 &\n! the last line\n");
    Scan_result r = scan_text("include 'tail.inc'\n  + 2\nend\n");
    EXPECT_EQ(token_codes(r), "TINCLUDE TCCONST'tail.inc' TZEOS TNAME'K' TEQUAL TICONST'1' TZEOS TIEOF "
                              "TPLUS TLABEL'2' TZEOS TEND TZEOS");
    // The statement reached the end of the file unfinished.
    ASSERT_EQ(r.messages.size(), 1u);
    EXPECT_EQ(r.messages[0], "Info: tail.inc, line 3: Unterminated last line of INCLUDE file");
}

TEST(Free_include, LongLineNumberIsAMalformedDirective)
{
    enter_fresh_directory("kelvo_include");
    Scan_result r = scan_text("#line " + std::string(1023, '9') + "\nx = 1\n");
    EXPECT_EQ(token_codes(r), "TERROR'Invalid #line directive' TNAME'X' TEQUAL TICONST'1' TZEOS");
    ASSERT_GE(r.tokens.size(), 2u);
    EXPECT_EQ(r.tokens[1].line, 2);
}

} // namespace
