#pragma once
// The legacy USB-disk models (Gandor, Holmira, Quenta, Kemora): finding the device's small
// removable disk by its partition size and telling the model from the files on it.
#include "core/device_page_record.h"
#include "link/usb/legacy/removable_drives.h"

#include <QString>

#include <cstdint>

namespace legacy {

// Where the drives are listed (fakes in tests).
struct DiskSources {
    QString mountinfo = QStringLiteral("/proc/self/mountinfo");
    QString sysfs = QStringLiteral("/sys");
};

// The partition size a model's disk has, by PageDeviceCode; 0 when the code has no disk.
std::int64_t expectedDiskSize(std::uint8_t pageDeviceCode);

// What the files of a found disk say.
enum class DiskModel {
    None,    // a file the step needs is missing: the detection ends without a message
    Gandor,
    Holmira,
    Quenta,
    Kemora,
    Unknown, // the files name no model: the "cant define" error
};
// The device code of a model (0 for None and Unknown).
std::uint8_t deviceCodeOf(DiskModel m);

// "sys.cfg" sizes: the four Gandor and the three Holmira layouts.
DiskModel modelBySysCfgSize(std::int64_t size);
// The first line of "version.ini" (at most 31 characters are looked at): the number after the
// first "V".
DiskModel modelByVersionLine(const QByteArray& line);

// The message and title when the files name no model.
QString cantDefineText();

class OldUsbDisk {
public:
    explicit OldUsbDisk(DevicePageRecord& record, DiskSources sources = {})
        : record_(record), sources_(std::move(sources)) {}

    // The first removable drive, in mount order, whose partition has the size the record's
    // PageDeviceCode expects; remembered (DiskNumber1, diskPath()).
    bool DiskCk(Drive& drive);
    // The drive's partition has the size the record's PageDeviceCode expects.
    bool GetDriveInfo(const Drive& drive) const;
    // Looks for a 16 KiB disk (PageDeviceCode 4), then for an 8 KiB one (PageDeviceCode 1).
    bool IsOldUSBConnected();
    // The model by the files of the disk IsOldUSBConnected found (None without a disk).
    DiskModel RunConfigReadOldUSB() const;

    // The found drive: its place among the listed drives (-1 none), and where it is mounted.
    int DiskNumber1 = -1;
    const QString& diskPath() const { return diskPath_; }

private:
    DevicePageRecord& record_;
    DiskSources sources_;
    QString diskPath_;
};

} // namespace legacy
