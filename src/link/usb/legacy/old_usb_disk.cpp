#include "link/usb/legacy/old_usb_disk.h"

#include "core/device_code.h"
#include "texts/text_tables.h"

#include <QFile>
#include <QFileInfo>

namespace legacy {

std::int64_t expectedDiskSize(std::uint8_t code) {
    switch (code) {
    case devcode::Gandor:
    case devcode::Holmira:
        return 16 * 1024;
    case devcode::Kemora:
    case devcode::Quenta:
    case devcode::Velmora:
    case devcode::Sokira:
    case devcode::Tundel:
        return 8 * 1024;
    default:
        return 0;
    }
}

std::uint8_t deviceCodeOf(DiskModel m) {
    switch (m) {
    case DiskModel::Gandor: return devcode::Gandor;
    case DiskModel::Holmira: return devcode::Holmira;
    case DiskModel::Quenta: return devcode::Quenta;
    case DiskModel::Kemora: return devcode::Kemora;
    default: return 0;
    }
}

DiskModel modelBySysCfgSize(std::int64_t size) {
    switch (size) {
    case 528: case 536: case 540: case 548: return DiskModel::Gandor;
    case 212: case 360: case 440: return DiskModel::Holmira;
    default: return DiskModel::Unknown;
    }
}

DiskModel modelByVersionLine(const QByteArray& line) {
    const QByteArray head = line.left(31);
    const int v = head.indexOf('V');
    if (v < 0) return DiskModel::Unknown;
    int i = v + 1, number = 0, digits = 0;
    for (; i < head.size() && head[i] >= '0' && head[i] <= '9' && digits < 9; ++i, ++digits)
        number = number * 10 + (head[i] - '0');
    if (digits == 0) return DiskModel::Unknown;
    if (number == 3 || number == 4) return DiskModel::Quenta;
    if (number >= 5 && number <= 7) return DiskModel::Kemora;
    return DiskModel::Unknown;
}

QString cantDefineText() {
    return texts::translate("Tarvik cant define the connected device automatically. Please select device in "
                            "File->Select Device->[device] and try to connect anew.");
}

bool OldUsbDisk::GetDriveInfo(const Drive& drive) const {
    const std::int64_t expected = expectedDiskSize(record_.PageDeviceCode);
    return expected > 0 && drive.sizeBytes == expected;
}

bool OldUsbDisk::DiskCk(Drive& drive) {
    const std::vector<Drive> drives = RemovableDrives(sources_.mountinfo, sources_.sysfs);
    for (std::size_t i = 0; i < drives.size(); ++i) {
        if (!drives[i].removable || !GetDriveInfo(drives[i])) continue;
        drive = drives[i];
        DiskNumber1 = int(i);
        diskPath_ = drives[i].mountPath;
        return true;
    }
    return false;
}

bool OldUsbDisk::IsOldUSBConnected() {
    Drive d;
    DiskNumber1 = -1;
    diskPath_.clear();
    record_.PageDeviceCode = devcode::Holmira;
    if (DiskCk(d)) return true;
    record_.PageDeviceCode = devcode::Quenta;
    return DiskCk(d);
}

DiskModel OldUsbDisk::RunConfigReadOldUSB() const {
    if (diskPath_.isEmpty()) return DiskModel::None;
    // "sys.cfg": only its size is needed.
    if (const QString sys = findFileNoCase(diskPath_, QStringLiteral("sys.cfg")); !sys.isEmpty()) {
        const DiskModel m = modelBySysCfgSize(QFileInfo(sys).size());
        if (m != DiskModel::Unknown) return m;
    }
    const QString ini = findFileNoCase(diskPath_, QStringLiteral("version.ini"));
    if (ini.isEmpty()) return DiskModel::None;
    QFile f(ini);
    if (!f.open(QIODevice::ReadOnly)) return DiskModel::None;
    return modelByVersionLine(f.readLine(32));
}

} // namespace legacy
