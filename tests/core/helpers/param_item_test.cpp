#include "core/helpers/param_item.h"

#include <gtest/gtest.h>

TEST(ParamItem, SetDataMarksModifiedOnlyWhenABytesDiffers) {
    const std::uint8_t init[4] = {1, 2, 3, 4};
    ParamItem item(0x1234, 4, init);
    EXPECT_EQ(item.getId(), 0x1234u);
    EXPECT_EQ(item.getDataSize(), 4);
    EXPECT_FALSE(item.isModified());

    item.setData(init, 4);
    EXPECT_FALSE(item.isModified());

    const std::uint8_t shorter[2] = {9, 2};
    item.setData(shorter, 2);
    EXPECT_TRUE(item.isModified());
    EXPECT_EQ(item.getData(), (std::vector<std::uint8_t>{9, 2, 3, 4}));

    const std::uint8_t longer[6] = {9, 2, 3, 5, 7, 7};
    item.setData(longer, 6);
    EXPECT_EQ(item.getDataSize(), 4);
    EXPECT_EQ(item.getData(), (std::vector<std::uint8_t>{9, 2, 3, 5}));
}

TEST(ParamItem, KeepsItsOwnCopy) {
    std::uint8_t src[3] = {5, 6, 7};
    ParamItem item(1, 3, src);
    src[0] = 0;
    EXPECT_EQ(item.getData()[0], 5);
}
