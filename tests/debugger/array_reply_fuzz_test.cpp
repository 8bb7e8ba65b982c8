// Replays the seeds of the array printers' fuzz target.
#include <gtest/gtest.h>

#include <dirent.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include "symbols/front_end_reset.h"

int array_reply_fuzz_one(const uint8_t *data, size_t size);

namespace {

TEST(Fuzz_corpus, ArrayRepliesReplay)
{
    int n = 0;
    const std::string dir = KELVO_FUZZ_DIR "/array_reply_corpus";
    DIR *d = opendir(dir.c_str());
    ASSERT_NE(d, nullptr);
    while (dirent *e = readdir(d)) {
        if (e->d_name[0] == '.') continue;
        std::ifstream f(dir + "/" + e->d_name, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        array_reply_fuzz_one(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size());
        n++;
    }
    closedir(d);
    EXPECT_GE(n, 3);
    // Later tests find the stores as a fresh process has them.
    reset_front_end();
}

} // namespace
