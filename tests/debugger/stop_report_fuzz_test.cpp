// The stop report fuzz target's seeds, replayed in every build.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

#include "corpus_replay.h"

int stop_report_fuzz_one(const uint8_t *data, size_t size);

namespace {

TEST(Fuzz_corpus, StopReportsReplay)
{
    EXPECT_GE(replay_corpus(KELVO_FUZZ_DIR "/stop_report_corpus", stop_report_fuzz_one), 6);
}

} // namespace
