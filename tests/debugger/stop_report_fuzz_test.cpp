// The stop report fuzz target's seeds, replayed in every build.
#include <gtest/gtest.h>

#include <cstdint>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <string>

int stop_report_fuzz_one(const uint8_t *data, size_t size);

namespace {

TEST(Fuzz_corpus, StopReportsReplay)
{
    int n = 0;
    const std::string dir = KELVO_FUZZ_DIR "/stop_report_corpus";
    DIR *d = opendir(dir.c_str());
    ASSERT_NE(d, nullptr);
    while (dirent *e = readdir(d)) {
        if (e->d_name[0] == '.') continue;
        std::ifstream f(dir + "/" + e->d_name, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        stop_report_fuzz_one(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size());
        n++;
    }
    closedir(d);
    EXPECT_GE(n, 6);
}

} // namespace
