// INCLUDE lines of the fixed form: the search, files that are not regular
// files, recursion told by file identity, the nesting limit, refusals that
// close the streams they were given, files named by line directives, and
// INCLUDE statements that are not lines of their own.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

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

Scan_result fixed(const std::string &source, const Scanner_settings &s = {}, const std::string &name = "main.f")
{
    return scan_text(source, s, name);
}

TEST(Fixed_include, SearchOrderAndPlaces)
{
    enter_fresh_directory("kelvo_fixed_include");
    ASSERT_EQ(mkdir("d", 0755), 0);
    ASSERT_EQ(mkdir("e", 0755), 0);
    write_file("e/only.inc", "      K = 1\n");
    Scanner_settings s;
    s.include_dirs = {"d", "e/"};
    Scan_result r = fixed("      INCLUDE 'only.inc'\n      END\n", s);
    EXPECT_EQ(token_codes(r), "TINCLUDE TCCONST'only.inc' TZEOS TNAME'K' TEQUAL TICONST'1' TZEOS TIEOF TEND TZEOS");
    ASSERT_EQ(r.tokens.size(), 11u);
    EXPECT_EQ(dump_line(r.tokens[3]), "e/only.inc:1:6 TNAME 'K'");
    EXPECT_EQ(dump_line(r.tokens[7]), "e/only.inc:2:0 TIEOF");
    EXPECT_EQ(dump_line(r.tokens[8]), "2:6 TEND");
    r = fixed("      INCLUDE 'missing.inc'\n      END\n", s);
    EXPECT_EQ(token_codes(r), "TINCLUDE TCCONST'missing.inc' TERROR'Cannot open INCLUDE file \"missing.inc\": No such "
                              "file or directory' TZEOS TEND TZEOS");
    // An INCLUDE file whose last statement looks for continuation lines
    // ends it there; the line after the INCLUDE line follows.
    write_file("last.inc", "      X = 1\nC trailing comment\n");
    r = fixed("      INCLUDE 'last.inc'\n      Y = 2\n      END\n");
    EXPECT_EQ(token_codes(r), "TINCLUDE TCCONST'last.inc' TZEOS TNAME'X' TEQUAL TICONST'1' TZEOS TIEOF TNAME'Y' TEQUAL "
                              "TICONST'2' TZEOS TEND TZEOS");
    EXPECT_EQ(dump_line(r.tokens[7]), "last.inc:3:0 TIEOF comments=1");
}

// INCLUDE '' with a -I directory opens the directory itself, and a FIFO
// would block: both are refused at once like a file that cannot be read,
// and scanning goes on.
TEST(Fixed_include, OnlyRegularFiles)
{
    enter_fresh_directory("kelvo_fixed_include");
    ASSERT_EQ(mkdir("d", 0755), 0);
    ASSERT_EQ(mkfifo("pipe.inc", 0644), 0);
    alarm(20);  // a blocked open fails the test instead of hanging it
    Scanner_settings s;
    s.include_dirs = {"d/"};
    Scan_result r = fixed("      INCLUDE ''\n      END\n", s);
    EXPECT_EQ(token_codes(r),
              "TINCLUDE TCCONST TERROR'Cannot open INCLUDE file \"\": not a regular file' TZEOS TEND TZEOS");
    r = fixed("      INCLUDE 'pipe.inc'\n      END\n");
    EXPECT_EQ(token_codes(r), "TINCLUDE TCCONST'pipe.inc' TERROR'Cannot open INCLUDE file \"pipe.inc\": not a regular "
                              "file' TZEOS TEND TZEOS");
    alarm(0);
}

// A file already being read is refused by what it is, not by its name:
// through a symbolic link, through "./", from an INCLUDE file; a file that
// a line directive named is another file.
TEST(Fixed_include, RecursionByIdentity)
{
    enter_fresh_directory("kelvo_fixed_include");
    ASSERT_EQ(symlink("main.f", "link.f"), 0);
    const std::string recursive = "TERROR'Recursive INCLUDE of file ";
    Scan_result r = fixed("      INCLUDE 'link.f'\n      INCLUDE './main.f'\n      END\n");
    EXPECT_EQ(token_codes(r), "TINCLUDE TCCONST'link.f' " + recursive + "\"link.f\"' TZEOS TINCLUDE "
                              "TCCONST'./main.f' " + recursive + "\"./main.f\"' TZEOS TEND TZEOS");
    write_file("a.inc", "      INCLUDE './a.inc'\n      INCLUDE 'main.f'\n");
    r = fixed("      INCLUDE 'a.inc'\n      END\n");
    EXPECT_EQ(token_codes(r), "TINCLUDE TCCONST'a.inc' TZEOS TINCLUDE TCCONST'./a.inc' " + recursive +
                                  "\"./a.inc\"' TZEOS TINCLUDE TCCONST'main.f' " + recursive +
                                  "\"main.f\"' TZEOS TIEOF TEND TZEOS");
    write_file("b.inc", "      B = 1\n");
    r = fixed("#line 1 \"b.inc\"\n      INCLUDE 'b.inc'\n      END\n");
    EXPECT_EQ(token_codes(r), "TINCLUDE TCCONST'b.inc' TZEOS TNAME'B' TEQUAL TICONST'1' TZEOS TIEOF TEND TZEOS");
}

// 63 files may be suspended; the 64th nested INCLUDE is refused.
TEST(Fixed_include, NestingLimit)
{
    enter_fresh_directory("kelvo_fixed_include");
    for (int k = 1; k <= 64; k++)
        write_file("n" + std::to_string(k) + ".inc", "      INCLUDE 'n" + std::to_string(k + 1) + ".inc'\n");
    int before = open_descriptors();
    Scan_result r = fixed("      INCLUDE 'n1.inc'\n      END\n");
    std::string codes = token_codes(r);
    EXPECT_NE(codes.find("TCCONST'n64.inc' TERROR'INCLUDE file \"n64.inc\" too deeply nested' TZEOS TIEOF"),
              std::string::npos);
    EXPECT_EQ(codes.find("n65"), std::string::npos);
    EXPECT_EQ(r.error_tokens, 1);
    EXPECT_EQ(open_descriptors(), before);
}

// Every refused INCLUDE closes the stream it was given.
TEST(Fixed_include, RefusalsCloseTheirStreams)
{
    enter_fresh_directory("kelvo_fixed_include");
    std::string source;
    for (int k = 0; k < 70; k++) source += "      INCLUDE 'main.f'\n";
    source += "      END\n";
    int before = open_descriptors();
    Scan_result r = fixed(source);
    EXPECT_EQ(r.error_tokens, 70);
    EXPECT_EQ(open_descriptors(), before);
}

// An INCLUDE statement continued onto another line, or sharing its line
// with another statement, is no INCLUDE line: the line after it has been
// read, or the rest of its own line is still to come, so the file is not
// read in its place.  Nothing of the including file is lost or misplaced.
TEST(Fixed_include, OnlyWholeLinesInclude)
{
    enter_fresh_directory("kelvo_fixed_include");
    write_file("x.inc", "      Z = 9\n");
    Scan_result r = fixed("      INCLUDE\n     &'x.inc'\n      Y = 1\n      X = 2; INCLUDE 'x.inc'\n"
                          "      INCLUDE 'x.inc'; W = 3\n      END\n");
    EXPECT_EQ(token_codes(r),
              "TINCLUDE TCCONST'x.inc' TERROR'Badly formed INCLUDE line' TZEOS TNAME'Y' TEQUAL TICONST'1' TZEOS "
              "TNAME'X' TEQUAL TICONST'2' TZEOS;2 TINCLUDE TCCONST'x.inc' TERROR'Badly formed INCLUDE line' TZEOS "
              "TINCLUDE TCCONST'x.inc' TERROR'Badly formed INCLUDE line' TZEOS;2 TNAME'W' TEQUAL TICONST'3' TZEOS "
              "TEND TZEOS");
    ASSERT_GE(r.tokens.size(), 8u);
    EXPECT_EQ(dump_line(r.tokens[4]), "3:6 TNAME 'Y'");
    // A name in any other form, or more after it, is a badly formed line.
    r = fixed("      INCLUDE 'x.inc' X\n      INCLUDE (10)\n      END\n");
    EXPECT_EQ(token_codes(r), "TINCLUDE TCCONST'x.inc' TERROR'Badly formed INCLUDE line' TNAME'X' TZEOS TINCLUDE "
                              "TLPAREN TERROR'Badly formed INCLUDE line' TICONST'10' TRPAREN TZEOS TEND TZEOS");
}

} // namespace
