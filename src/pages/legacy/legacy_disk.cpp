/*
 * Reads and writes the small files in a disk's root folder. Each reader or writer first looks its
 * file up there without regard to letter case, while parsing and formatting stand in functions of
 * their own that touch no file. All writing takes one path: writeFile opens with the caller's
 * flags, then writeAll writes, flushes and closes. Nothing is kept between calls, so the functions
 * need no fixed order.
 */
#include "pages/legacy/legacy_disk.h"

#include "link/usb/legacy/removable_drives.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace legacy_disk {

namespace {

QString pathOf(const QString& root, const char* name) {
    return legacy::findFileNoCase(root, QString::fromLatin1(name));
}

// Writes all bytes into the open descriptor, flushes them to the disk and closes it.
bool writeAll(int fd, const QByteArray& bytes, QString* error) {
    // write() may take fewer bytes than asked, so the loop goes on from `done`. A call broken off
    // by a signal (EINTR) is repeated; any other result of 0 or less ends the loop.
    qsizetype done = 0;
    bool ok = true;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, std::size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        done += n;
    }
    if (ok && ::fsync(fd) != 0) ok = false;
    // The error text is taken before close, which may overwrite errno.
    if (!ok && error) *error = QString::fromLocal8Bit(std::strerror(errno));
    // The descriptor is closed on success and failure alike; a close error is reported only when
    // nothing failed before, so the first cause is kept.
    if (::close(fd) != 0 && ok) {
        ok = false;
        if (error) *error = QString::fromLocal8Bit(std::strerror(errno));
    }
    return ok;
}

bool writeFile(const QString& path, int flags, const QByteArray& bytes, QString* error) {
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (error) *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    return writeAll(fd, bytes, error);
}

// Keeps the spelling a file already has on the disk, such as "CLOCK.CFG"; `name` is used as given
// only when the lookup finds nothing.
QString existingOrNew(const QString& root, const char* name) {
    const QString found = pathOf(root, name);
    return found.isEmpty() ? root + QLatin1Char('/') + QString::fromLatin1(name) : found;
}

} // namespace

VersionLine versionLineOf(const QByteArray& head) {
    // One character more than the longest text, so a line end at index 31 still counts: 31
    // characters and a line feed pass, 32 characters without a line end do not.
    const QByteArray window = head.left(kMaxVersionLine + 1);
    int end = -1;
    for (int i = 0; i < window.size(); ++i)
        if (window[i] == '\n' || window[i] == '\r') {
            end = i;
            break;
        }
    // A file that stops without a line end is corrupted too, however short its text.
    if (end < 0) return {LineResult::Corrupted, {}};
    return {LineResult::Ok, head.left(end), window[end] == '\r'};
}

VersionLine readVersionLine(const QString& root) {
    const QString path = pathOf(root, "version.ini");
    if (path.isEmpty()) return {LineResult::Missing, {}};
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {LineResult::Missing, {}};
    return versionLineOf(f.read(kMaxVersionLine + 1));
}

bool parseVersionNumbers(const QByteArray& line, std::uint32_t& major, std::uint32_t& minor) {
    const int v = line.indexOf('V');
    if (v < 0) return false;
    const int dot = line.indexOf('.', v + 1);
    if (dot < 0) return false;
    auto number = [&](int at) {
        std::uint32_t n = 0;
        // At most nine digits are taken, so the largest value, 999,999,999, fits 32 bits. "V4.03"
        // gives 4 and 3.
        for (int i = at, digits = 0; i < line.size() && line[i] >= '0' && line[i] <= '9' && digits < 9; ++i, ++digits)
            n = n * 10 + std::uint32_t(line[i] - '0');
        return n;
    };
    major = number(v + 1);
    minor = number(dot + 1);
    return true;
}

bool sysCfgExists(const QString& root) { return !pathOf(root, "sys.cfg").isEmpty(); }

bool readSysCfg(const QString& root, std::uint8_t* area, std::size_t n) {
    const QString path = pathOf(root, "sys.cfg");
    if (path.isEmpty()) return false;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    // A short file fills only the start of the area and still counts as read, so a caller that
    // needs zeros behind it clears the area first.
    const QByteArray bytes = f.read(qint64(n));
    std::memcpy(area, bytes.constData(), std::size_t(bytes.size()));
    return true;
}

WriteResult replaceSysCfg(const QString& root, const QByteArray& bytes, QString* error) {
    const QString path = pathOf(root, "sys.cfg");
    if (path.isEmpty()) return WriteResult::Missing;
    // Without O_CREAT, a file that vanishes after the lookup makes the open fail: the result is
    // Failed and no new file appears.
    return writeFile(path, O_WRONLY | O_TRUNC, bytes, error) ? WriteResult::Ok : WriteResult::Failed;
}

QByteArray clockText(const QStringList& t) {
    // value() gives an empty string for a missing entry, so a short list leaves gaps. 2024, 5, 7,
    // 9, 30 become "2024.5.7 9:30" and the NUL, 14 bytes; nothing is zero-padded here.
    QByteArray out = t.value(0).toLatin1() + '.' + t.value(1).toLatin1() + '.' + t.value(2).toLatin1() + ' ' +
                     t.value(3).toLatin1() + ':' + t.value(4).toLatin1();
    out.append('\0');
    return out;
}

bool writeClockCfg(const QString& root, const QStringList& ymdhm, QString* error) {
    return writeFile(existingOrNew(root, "clock.cfg"), O_WRONLY | O_CREAT | O_TRUNC, clockText(ymdhm), error);
}

std::vector<QByteArray> telnumNumbers(const QByteArray& bytes) {
    std::vector<QByteArray> out;
    // Only whole records count: 40 bytes give two numbers and the last 8 bytes are dropped. A
    // record without a NUL gives all 16 characters.
    for (qsizetype at = 0; at + kTelnumRecord <= bytes.size(); at += kTelnumRecord) {
        const QByteArray record = bytes.mid(at, kTelnumRecord);
        const qsizetype nul = record.indexOf('\0');
        out.push_back(nul < 0 ? record : record.left(nul));
    }
    return out;
}

QByteArray telnumBytes(const std::vector<QByteArray>& numbers) {
    QByteArray out;
    for (QByteArray n : numbers) {
        if (n.startsWith('+')) n.remove(0, 1);
        // The cut leaves room for at least one NUL: "+12345" becomes "12345" and 11 NULs. The "+"
        // goes first, so it uses up none of the 15 places.
        n = n.left(kTelnumRecord - 1);
        out += n + QByteArray(kTelnumRecord - n.size(), '\0');
    }
    return out;
}

bool readTelnum(const QString& root, std::vector<QByteArray>& numbers) {
    const QString path = pathOf(root, "telnum.dbm");
    if (path.isEmpty()) return false;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    // The read is capped at 1 MiB, which is 65,536 records.
    numbers = telnumNumbers(f.read(1 << 20));
    return true;
}

bool writeTelnum(const QString& root, const std::vector<QByteArray>& numbers, QString* error) {
    return writeFile(existingOrNew(root, "telnum.dbm"), O_WRONLY | O_CREAT | O_TRUNC, telnumBytes(numbers), error);
}

} // namespace legacy_disk
