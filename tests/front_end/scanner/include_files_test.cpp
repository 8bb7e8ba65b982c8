// Opening INCLUDE files (regular files only, the -I search) and telling
// files apart by identity; the byte-order mark check of the source stream.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "reader/info_reader.h"
#include "scanner/source_scanners.h"

namespace {

// A fresh directory, made the working directory of the test's process.
std::string enter_fresh_directory()
{
    char templ[] = "/tmp/kelvo_include_XXXXXX";
    const char *dir = mkdtemp(templ);
    if (dir == nullptr || chdir(dir) != 0) std::abort();
    return dir;
}

void write_file(const std::string &path, const std::string &text)
{
    FILE *f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
}

std::string first_line(FILE *f)
{
    char line[256] = "";
    if (std::fgets(line, sizeof line, f) == nullptr) return "";
    return line;
}

struct Search_case {
    const char *name;
    std::vector<const char *> dirs;
    const char *opened;   // the path that opens, or null
    const char *failure;  // the failure text when none does
};

TEST(Include_files, SearchByNameThenDirectoriesRegularFilesOnly)
{
    enter_fresh_directory();
    ASSERT_EQ(mkdir("d", 0755), 0);
    ASSERT_EQ(mkdir("e", 0755), 0);
    ASSERT_EQ(mkdir("e/sub.inc", 0755), 0);  // a directory of the name looked for
    write_file("here.inc", "here\n");
    write_file("d/there.inc", "there\n");
    write_file("e/there.inc", "second\n");
    write_file("e/only.inc", "only\n");
    ASSERT_EQ(mkfifo("pipe.inc", 0644), 0);
    ASSERT_EQ(symlink("here.inc", "link.inc"), 0);
    ASSERT_EQ(mkdir("f", 0755), 0);
    write_file("f/sub.inc", "sub\n");
    std::string long_dir(1100, 'x');
    const char *no_such = std::strerror(ENOENT);
    const Search_case cases[] = {
        {"here.inc", {"d"}, "here.inc", nullptr},
        {"link.inc", {}, "link.inc", nullptr},
        {"there.inc", {"d", "e"}, "d/there.inc", nullptr},
        {"there.inc", {"e/", "d"}, "e/there.inc", nullptr},      // a trailing "/" is kept
        {"only.inc", {"d", "e"}, "e/only.inc", nullptr},          // the second directory
        {"sub.inc", {"e", "f"}, "f/sub.inc", nullptr},            // a directory is passed over
        {"sub.inc", {"e"}, nullptr, "not a regular file"},        // ... and named when last
        {"", {"d/"}, nullptr, "not a regular file"},              // "" is the directory d/
        {"pipe.inc", {}, nullptr, "not a regular file"},          // at once, without a writer
        {"missing.inc", {"d", "e"}, nullptr, no_such},
        {"only.inc", {long_dir.c_str(), "e"}, "e/only.inc", nullptr},  // too long: skipped
    };
    alarm(20);  // opening the FIFO must not wait for a writer
    for (const Search_case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<const char *> dirs = c.dirs;
        i_option = dirs.data();
        n_I_options = int32_t(dirs.size());
        char path[2048] = "";
        char failure[256] = "";
        FILE *f = scanner::open_include_file(c.name, path, sizeof path, failure, sizeof failure);
        if (c.opened == nullptr) {
            EXPECT_EQ(f, nullptr);
            EXPECT_STREQ(failure, c.failure);
        } else {
            ASSERT_NE(f, nullptr) << failure;
            EXPECT_STREQ(path, c.opened);
            EXPECT_FALSE(first_line(f).empty());
            std::fclose(f);
        }
    }
    alarm(0);
    i_option = nullptr;
    n_I_options = 0;
}

TEST(Include_files, IdentityIsTheFileNotItsName)
{
    enter_fresh_directory();
    ASSERT_EQ(mkdir("d", 0755), 0);
    write_file("a.inc", "a\n");
    write_file("b.inc", "b\n");
    ASSERT_EQ(symlink("../a.inc", "d/link.inc"), 0);
    FILE *a = std::fopen("a.inc", "r");
    FILE *dot = std::fopen("./a.inc", "r");
    FILE *up = std::fopen("d/../a.inc", "r");
    FILE *link = std::fopen("d/link.inc", "r");
    FILE *b = std::fopen("b.inc", "r");
    ASSERT_TRUE(a && dot && up && link && b);
    scanner::File_identity ia = scanner::file_identity(a);
    EXPECT_TRUE(ia.known);
    EXPECT_TRUE(scanner::same_file(ia, scanner::file_identity(dot)));
    EXPECT_TRUE(scanner::same_file(ia, scanner::file_identity(up)));
    EXPECT_TRUE(scanner::same_file(ia, scanner::file_identity(link)));
    EXPECT_FALSE(scanner::same_file(ia, scanner::file_identity(b)));
    // An unknown identity is no file, not even itself.
    scanner::File_identity none = scanner::file_identity(nullptr);
    EXPECT_FALSE(none.known);
    EXPECT_FALSE(scanner::same_file(none, none));
    // The main file: the stream's, else the file mainfilename names.
    scanner::source = b;
    EXPECT_TRUE(scanner::same_file(scanner::main_file_identity(), scanner::file_identity(b)));
    char bytes[] = "x";
    FILE *memory = fmemopen(bytes, 1, "r");
    scanner::source = memory;
    mainfilename = "d/link.inc";
    EXPECT_TRUE(scanner::same_file(scanner::main_file_identity(), ia));
    mainfilename = nullptr;
    EXPECT_FALSE(scanner::main_file_identity().known);
    scanner::source = nullptr;
    for (FILE *f : {a, dot, up, link, b, memory}) std::fclose(f);
}

TEST(Source_stream, ByteOrderMarkAndReturnedBytes)
{
    struct Case {
        std::string bytes;
        int encoding_before, language;
        int encoding_after, bom;
        std::string read_after;  // what the stream then gives
    };
    const Case cases[] = {
        {"\xEF\xBB\xBFx", 0, 0, 2, 1, "x"},
        {"\xEF\xBB\xBF", 2, 0, 2, 1, ""},
        {"\xEF\xBBx", 0, 0, 3, 0, "\xEF\xBBx"},  // two of three: all read again, in order
        {"\xEFx", 0, 1, 1, 0, "\xEFx"},          // Japanese messages: Shift_JIS
        {"\xEF", 0, 0, 3, 0, "\xEF"},
        {"", 0, 0, 3, 0, ""},
        {"ab", 2, 0, 2, 0, "ab"},               // chosen before: kept
        {"\xEF\xBB\xBFx", 3, 0, 3, 0, "\xEF\xBB\xBFx"},  // another choice: not looked at
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bytes);
        std::string copy = c.bytes;
        FILE *f = fmemopen(copy.data(), copy.size(), "r");
        if (copy.empty()) f = std::tmpfile();
        ASSERT_NE(f, nullptr);
        scanner::source = f;
        scanner::forget_returned_bytes();
        encoding_option = c.encoding_before;
        language_option = c.language;
        input_file_bom = 7;
        scanner::check_encoding();
        EXPECT_EQ(encoding_option, c.encoding_after);
        EXPECT_EQ(input_file_bom, c.bom);
        std::string rest;
        for (int b; (b = scanner::source_byte()) != EOF;) rest += char(b);
        EXPECT_EQ(rest, c.read_after);
        std::fclose(f);
    }
    scanner::source = nullptr;
    language_option = 0;
    encoding_option = 0;
}

} // namespace
