#pragma once
// A simulated legacy USB disk: a folder holding the files the device keeps in its disk's root
// ("version.ini", "sys.cfg", "clock.cfg", "telnum.dbm"), and the images of the Holmira and Gandor
// as the device would hold them (every byte that no field covers is 0).
#include <QByteArray>
#include <QString>

#include <cstdint>

namespace devsim {

struct LegacyDiskFiles {
    QByteArray versionIni;  // empty: no file
    QByteArray sysCfg;      // empty: no file
    QByteArray telnum;      // empty: no file
};

// Writes the files into the folder; false when one cannot be written.
bool writeLegacyDisk(const QString& folder, const LegacyDiskFiles& files);
// A file of the folder (case as written); empty when missing.
QByteArray legacyDiskFile(const QString& folder, const QString& name);

// Configured images with recognisable values at the offsets of the layout tables: SMS password
// "5678", input 1 alarm text "Door open" (Gandor) or "Door" (Holmira), output name "Gate", user /
// administrator 1 "37060000001", the end marker 0xAA553322 at size - 4.
QByteArray gandorDiskImage(int layout);   // 528, 536, 540, 548 bytes
QByteArray holmiraDiskImage(int layout);  // 212, 360, 440 bytes
// A Quenta's 512-byte image of a layout (0, 1, 2: data ends 344, 345, 268), big-endian, with its
// length header and 16-bit sum: zone 1 "Front door" enabled, SMS password "5678", user 1
// "37060000001", PIR level 55, Idetect 1.5, main account "1234" (layouts 0, 1), the carried bytes
// filled with a pattern.
QByteArray quentaDiskImage(int layout);

} // namespace devsim
