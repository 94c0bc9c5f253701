/*
 * Feeds a KorvinDump one line at a time and checks the step each line returns and the image
 * collected.
 */
#include "pages/device_windows/korvin_dump.h"

#include <gtest/gtest.h>

namespace {

TEST(KorvinDump, ChunksAreKeptInArrivalOrderAndTheIndexIsNotUsed) {
    KorvinDump d;
    EXPECT_EQ(d.feed("Max index=8\n"), KorvinDump::Step::Announced);
    EXPECT_EQ(d.feed("hidcf:5:AABB\n"), KorvinDump::Step::Chunk);
    EXPECT_EQ(d.feed("hidcf:0:CCDD04\n"), KorvinDump::Step::Chunk);
    // The chunks of 2, 3 and 3 bytes add up to the announced 8, which HidMsgCount holds as 16 hex
    // digits.
    EXPECT_EQ(d.feed("hiden:1:88151A\n"), KorvinDump::Step::Complete);
    EXPECT_EQ(d.image().toHex().toUpper(), "AABBCCDD0488151A");
    EXPECT_EQ(d.HidMsgCount, 16);
    EXPECT_EQ(d.HidBuffer.size(), 3u);
}

TEST(KorvinDump, ChunkWithoutAnnouncementIsIgnored) {
    KorvinDump d;
    EXPECT_EQ(d.feed("hidcf:0:AABB\n"), KorvinDump::Step::Ignored);
    EXPECT_EQ(d.feed("Max index=x\n"), KorvinDump::Step::Failed);
    EXPECT_EQ(d.feed("hiden:0:0488151A\n"), KorvinDump::Step::Ignored) << "a refused announcement accepts no chunk";
}

} // namespace
