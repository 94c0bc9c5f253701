#pragma once
// A fake machine for the legacy USB-disk finder: a sysfs tree of block devices and a mountinfo
// that mounts them in folders of a temporary directory.
#include "link/usb/legacy/old_usb_disk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace supporttest {

// A machine: block devices under sysfs/devices/<disk>/<partition>, linked from dev/block/MAJ:MIN,
// and a mountinfo that mounts them under mnt/.
class FakeMachine {
public:
    FakeMachine() { QDir(root.path()).mkpath("sysfs/dev/block"); }

    // A partition of `sectors` 512-byte sectors on a disk; returns its mount folder.
    QString addPartition(const QString& disk, const QString& device, int sectors, bool removable,
                         const QString& mountName, bool isPartition = true) {
        const QString base = root.path() + "/sysfs/devices/" + disk;
        const QString dir = isPartition ? base + "/" + disk + "1" : base;
        QDir().mkpath(dir);
        write(dir + "/size", QByteArray::number(sectors) + "\n");
        if (isPartition) write(dir + "/partition", "1\n");
        write(base + "/removable", removable ? "1\n" : "0\n");
        QFile::link(dir, root.path() + "/sysfs/dev/block/" + device);
        const QString mount = root.path() + "/mnt/" + mountName;
        QDir().mkpath(mount);
        QByteArray escaped = mount.toUtf8();
        escaped.replace(" ", "\\040");
        lines += "36 25 " + device.toLatin1() + " / " + escaped + " rw,nosuid - vfat /dev/" + disk.toLatin1() +
                 " rw\n";
        write(mountinfo(), lines);
        return mount;
    }
    QString mountinfo() const { return root.path() + "/mountinfo"; }
    legacy::DiskSources sources() const { return {mountinfo(), root.path() + "/sysfs"}; }
    static void write(const QString& path, const QByteArray& content) {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
        f.write(content);
    }

    QTemporaryDir root;
    QByteArray lines = "22 1 0:21 / /proc rw - proc proc rw\n";
};

} // namespace supporttest
