// Replays the seeds of the array printers' fuzz target.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

#include "corpus_replay.h"
#include "symbols/front_end_reset.h"

int array_reply_fuzz_one(const uint8_t *data, size_t size);

namespace {

TEST(Fuzz_corpus, ArrayRepliesReplay)
{
    EXPECT_GE(replay_corpus(KELVO_FUZZ_DIR "/array_reply_corpus", array_reply_fuzz_one), 3);
    // Later tests find the stores as a fresh process has them.
    reset_front_end();
}

} // namespace
