// The fuzz targets' seed inputs, replayed in every build so that the entry
// points stay sound where no fuzzer is built.
#include <gtest/gtest.h>

#include <cstdint>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <string>

#include "backend/conversation.h"

int command_line_fuzz_one(const uint8_t *data, size_t size);
int core_file_fuzz_one(const uint8_t *data, size_t size);

namespace {

int replay(const std::string &dir, int (*one)(const uint8_t *, size_t))
{
    int n = 0;
    DIR *d = opendir(dir.c_str());
    if (d == nullptr) return 0;
    while (dirent *e = readdir(d)) {
        if (e->d_name[0] == '.') continue;
        std::ifstream f(dir + "/" + e->d_name, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        one(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size());
        n++;
    }
    closedir(d);
    return n;
}

TEST(Fuzz_corpus, CommandLinesReplay)
{
    EXPECT_GE(replay(KELVO_FUZZ_DIR "/command_line_corpus", command_line_fuzz_one), 2);
}

TEST(Fuzz_corpus, CoreFilesReplay)
{
    EXPECT_GE(replay(KELVO_FUZZ_DIR "/core_file_corpus", core_file_fuzz_one), 1);
}

} // namespace
