// Finding the legacy USB disk in a fake mountinfo and sysfs tree, and telling the model from its
// files.
#include "link/usb/legacy/old_usb_disk.h"

#include "core/device_code.h"
#include "support/fake_disk_machine.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace legacy;
using supporttest::FakeMachine;

namespace {

DevicePageRecord blankRecord() {
    DevicePageRecord r{};
    return r;
}

} // namespace

TEST(RemovableDrives, ReadsMountPathSizeAndTheDisksRemovableFlag) {
    FakeMachine m;
    const QString stick = m.addPartition("sdb", "8:17", 32, true, "NAVRO DISK");
    m.addPartition("sda", "8:1", 16, false, "fixed");
    const QString whole = m.addPartition("sdc", "8:32", 16, true, "whole", false);
    const std::vector<Drive> d = RemovableDrives(m.mountinfo(), m.root.path() + "/sysfs");
    ASSERT_EQ(d.size(), 3u) << "proc has no block device";
    EXPECT_EQ(d[0].mountPath, stick) << "the \\040 escape is a blank";
    EXPECT_EQ(d[0].sizeBytes, 16384);
    EXPECT_TRUE(d[0].removable);
    EXPECT_FALSE(d[1].removable);
    EXPECT_EQ(d[2].mountPath, whole);
    EXPECT_TRUE(d[2].removable) << "a disk without partitions carries its own flag";
    EXPECT_TRUE(RemovableDrives(m.root.path() + "/none", m.root.path()).empty());
}

TEST(OldUsbDisk, DiskIsTakenByItsPartitionSize) {
    struct Case {
        const char* what;
        int sectors;
        bool removable;
        std::uint8_t code; // the PageDeviceCode left by IsOldUSBConnected when found; 0 none
    };
    const Case kCases[] = {
        {"16 KiB removable: Gandor/Holmira", 32, true, devcode::Holmira},
        {"8 KiB removable: Quenta/Kemora", 16, true, devcode::Quenta},
        {"12 KiB removable: neither", 24, true, 0},
        {"16 KiB fixed disk: neither", 32, false, 0},
    };
    for (const Case& c : kCases) {
        FakeMachine m;
        const QString mount = m.addPartition("sdb", "8:17", c.sectors, c.removable, "stick");
        DevicePageRecord r = blankRecord();
        OldUsbDisk disk(r, m.sources());
        EXPECT_EQ(disk.IsOldUSBConnected(), c.code != 0) << c.what;
        if (c.code == 0) continue;
        EXPECT_EQ(+r.PageDeviceCode, +c.code) << c.what;
        EXPECT_EQ(disk.diskPath(), mount) << c.what;
        EXPECT_EQ(disk.DiskNumber1, 0) << c.what;
    }
}

TEST(OldUsbDisk, DiskCkTakesTheFirstMatchingDrive) {
    FakeMachine m;
    m.addPartition("sda", "8:1", 16, false, "fixed");
    m.addPartition("sdb", "8:17", 24, true, "other");
    const QString second = m.addPartition("sdc", "8:33", 16, true, "navro");
    m.addPartition("sdd", "8:49", 16, true, "later");
    DevicePageRecord r = blankRecord();
    r.PageDeviceCode = devcode::Kemora;
    OldUsbDisk disk(r, m.sources());
    Drive d;
    ASSERT_TRUE(disk.DiskCk(d));
    EXPECT_EQ(d.mountPath, second);
    EXPECT_EQ(disk.DiskNumber1, 2);
    r.PageDeviceCode = devcode::Morvik;
    EXPECT_FALSE(disk.DiskCk(d)) << "a model without a disk";
}

TEST(OldUsbDisk, FilesNameTheModel) {
    struct Case {
        const char* what;
        int sysCfgSize;        // -1: no "sys.cfg"
        QByteArray versionIni; // empty: no "version.ini"
        DiskModel model;
    };
    const Case kCases[] = {
        {"Gandor layout", 536, "", DiskModel::Gandor},
        {"each Gandor size", 548, "", DiskModel::Gandor},
        {"Holmira layout", 440, "", DiskModel::Holmira},
        {"Holmira small", 212, "V5.27", DiskModel::Holmira},
        {"441 bytes and no V", 441, "X1.00\r\n", DiskModel::Unknown},
        {"Kemora", -1, "V5.27\r\n", DiskModel::Kemora},
        {"Kemora 7", -1, "Kemora V7.1", DiskModel::Kemora},
        {"Quenta", -1, "V4.6\r\n", DiskModel::Quenta},
        {"Quenta 3", 100, "V3.0", DiskModel::Quenta},
        {"V without a number", -1, "V.1", DiskModel::Unknown},
        {"V8 is no model", -1, "V8.0", DiskModel::Unknown},
        {"the V past 31 characters", -1, QByteArray(31, ' ') + "V5", DiskModel::Unknown},
        {"no files", -1, "", DiskModel::None},
        {"odd sys.cfg, no version.ini", 441, "", DiskModel::None},
    };
    for (const Case& c : kCases) {
        FakeMachine m;
        const QString mount = m.addPartition("sdb", "8:17", 32, true, "stick");
        // Real disks are FAT: the names come in any case.
        if (c.sysCfgSize >= 0) FakeMachine::write(mount + "/SYS.CFG", QByteArray(c.sysCfgSize, '\x5A'));
        if (!c.versionIni.isEmpty()) FakeMachine::write(mount + "/Version.ini", c.versionIni + "\r\nsecond line V5");
        DevicePageRecord r = blankRecord();
        OldUsbDisk disk(r, m.sources());
        ASSERT_TRUE(disk.IsOldUSBConnected()) << c.what;
        EXPECT_EQ(disk.RunConfigReadOldUSB(), c.model) << c.what;
    }
    DevicePageRecord r = blankRecord();
    EXPECT_EQ(OldUsbDisk(r, {"/nonexistent", "/nonexistent"}).RunConfigReadOldUSB(), DiskModel::None);
}

TEST(OldUsbDisk, DeviceCodesOfTheModels) {
    EXPECT_EQ(deviceCodeOf(DiskModel::Gandor), devcode::Gandor);
    EXPECT_EQ(deviceCodeOf(DiskModel::Holmira), devcode::Holmira);
    EXPECT_EQ(deviceCodeOf(DiskModel::Quenta), devcode::Quenta);
    EXPECT_EQ(deviceCodeOf(DiskModel::Kemora), devcode::Kemora);
    EXPECT_EQ(deviceCodeOf(DiskModel::Unknown), 0);
    EXPECT_EQ(cantDefineText(), "Tarvik cant define the connected device automatically. Please select device in "
                                "File->Select Device->[device] and try to connect anew.");
}
