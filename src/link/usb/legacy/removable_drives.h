#pragma once
// The mounted filesystems of the machine as the legacy USB-disk models need them: where each is
// mounted, whether its disk is removable and the size of its partition (the block device's size,
// not the filesystem's). Read from a mountinfo file and a sysfs tree, so tests pass fakes.
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace legacy {

struct Drive {
    QString mountPath;
    QString device;       // "MAJ:MIN"
    std::int64_t sizeBytes = 0;
    bool removable = false;
};

// In mount order. `sysfsRoot` is the folder that holds dev/block/MAJ:MIN ("/sys").
std::vector<Drive> RemovableDrives(const QString& mountinfoPath = QStringLiteral("/proc/self/mountinfo"),
                                   const QString& sysfsRoot = QStringLiteral("/sys"));

// The mount path field of mountinfo with its octal escapes ("\040" for a blank) undone.
QString unescapeMountPath(const QByteArray& field);

// The path of `name` in `folder`, matched without regard to letter case (the disks are FAT);
// empty when there is none.
QString findFileNoCase(const QString& folder, const QString& name);

} // namespace legacy
