#include "core/device_page_record.h"

#include <gtest/gtest.h>

#include <memory>

TEST(SharedBuffer, ResetZeroesAndSetsWriteProtocol) {
    auto buf = std::make_unique<SharedBuffer>();
    buf->records[0].DeviceCode = 7;
    buf->reset();
    EXPECT_EQ(buf->records[0].DeviceCode, 0);
    EXPECT_EQ(buf->records[0].ConnState, 0);
    EXPECT_EQ(buf->records[0].WriteProtocol, -1);
    EXPECT_EQ(buf->records[1].WriteProtocol, -1);
}

TEST(DevicePageRecord, TextLongerThanFieldIsCutAndTerminated) {
    auto buf = std::make_unique<SharedBuffer>();
    buf->reset();
    auto& r = buf->records[0];
    setFieldText(r.FwVersionText, "1234567890123456789012345");
    EXPECT_EQ(fieldText(r.FwVersionText), "1234567890123456789");
    setFieldText(r.ModuleRevisions[3], "ABCDEFGHIJKL");
    EXPECT_EQ(fieldText(r.ModuleRevisions[3]), "ABCDEFGHI");
}

TEST(DevicePageRecord, LaterPostingWinsButActionCodesAreKept) {
    auto buf = std::make_unique<SharedBuffer>();
    buf->reset();
    auto& r = buf->records[0];
    postPageState(r, PageStateCode::RereadAfterAdd);
    postPageState(r, PageStateCode::ReadingSettings);
    EXPECT_EQ(r.PageState, toInt(PageStateCode::ReadingSettings));
    EXPECT_EQ(r.StateChanged, 1);
    ASSERT_EQ(r.PendingActionCount, 1);
    EXPECT_EQ(r.PendingActions[0], toInt(PageStateCode::RereadAfterAdd));
}
