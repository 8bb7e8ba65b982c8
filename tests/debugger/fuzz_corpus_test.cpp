// The fuzz targets' seed inputs, replayed in every build so that the entry
// points stay sound where no fuzzer is built.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

#include "backend/conversation.h"
#include "corpus_replay.h"

int command_line_fuzz_one(const uint8_t *data, size_t size);
int core_file_fuzz_one(const uint8_t *data, size_t size);

namespace {

TEST(Fuzz_corpus, CommandLinesReplay)
{
    EXPECT_GE(replay_corpus(KELVO_FUZZ_DIR "/command_line_corpus", command_line_fuzz_one), 2);
}

TEST(Fuzz_corpus, CoreFilesReplay)
{
    EXPECT_GE(replay_corpus(KELVO_FUZZ_DIR "/core_file_corpus", core_file_fuzz_one), 1);
}

} // namespace
