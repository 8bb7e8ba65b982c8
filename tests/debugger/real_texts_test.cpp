// The texts of REAL named constants against gdb itself: every value of the
// shared table (tests/fixtures/real_table/real_table.h) is held by a float
// and a double of a small C program, which the real gdb prints one by one;
// kelvo's text of each value must be the line gdb wrote.
#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>
#include <string>
#include <vector>

#include "fortran/expr_parser.h"

extern "C" {
#include "real_table.h"
}

namespace {

// gdb's "print" of each element of one of the program's arrays, in order:
// the text after "$N = " of each value line.
std::vector<std::string> printed_by_gdb(const char *array, int count)
{
    // Named by the process, so that test runs of two build trees at once
    // do not write one another's file.
    std::string commands =
        std::string(testing::TempDir()) + "real_table_" + array + "_" + std::to_string(getpid()) + ".gdb";
    FILE *f = std::fopen(commands.c_str(), "w");
    if (f == nullptr) return {};
    std::fprintf(f, "break table_ready\nrun\n");
    for (int k = 0; k < count; ++k) std::fprintf(f, "print %s[%d]\n", array, k);
    std::fprintf(f, "kill\n");
    std::fclose(f);
    std::string run = std::string(KELVO_GDBWRAP) + " -batch -x " + commands + " " + KELVO_REAL_TABLE + " 2>&1";
    std::vector<std::string> values;
    FILE *gdb = popen(run.c_str(), "r");
    if (gdb == nullptr) return {};
    char line[512];
    while (std::fgets(line, sizeof line, gdb) != nullptr) {
        std::string text = line;
        size_t eq = text.find(" = ");
        if (text[0] != '$' || eq == std::string::npos) continue;
        text = text.substr(eq + 3);
        if (!text.empty() && text.back() == '\n') text.pop_back();
        values.push_back(text);
    }
    pclose(gdb);
    std::remove(commands.c_str());
    return values;
}

TEST(RealTexts, FloatsAsGdbPrintsThem)
{
    static double values[REAL_TABLE_MAX];
    int n = real_table(values, 1);
    std::vector<std::string> gdb = printed_by_gdb("floats", n);
    ASSERT_EQ(gdb.size(), size_t(n));
    for (int k = 0; k < n; ++k) EXPECT_EQ(float_text(float(values[k])), gdb[size_t(k)]) << "value " << values[k];
}

TEST(RealTexts, DoublesAsGdbPrintsThem)
{
    static double values[REAL_TABLE_MAX];
    int n = real_table(values, 0);
    std::vector<std::string> gdb = printed_by_gdb("doubles", n);
    ASSERT_EQ(gdb.size(), size_t(n));
    for (int k = 0; k < n; ++k) EXPECT_EQ(double_text(values[k]), gdb[size_t(k)]) << "value " << values[k];
}

} // namespace
