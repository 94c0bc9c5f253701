/*
 * Simulates GSM controllers that are read, configured and written through text commands, most of
 * them carrying a password. A builder lays out a configured image by row, and the model answers
 * dumps, image writes, log files and the users file from that image and its own state. The
 * password is looked up in the image the device holds at that moment, so a committed write can
 * change it for the next command. An image write must be opened before it can be committed, and
 * the byte count in "writeparam:" decides where later "dwrite:" lines go.
 */
#include "devsim/models/vitrol_model.h"

#include <cstring>

namespace devsim {
namespace {

constexpr int kSizes[11] = {440, 444, 473, 679, 759, 494, 780, 495, 497, 499, 565};
// Stored lowest byte first, so an image ends in the bytes 22 33 55 AA that "writeiapbuf" compares.
constexpr std::uint32_t kMarker = 0xAA553322u;

// Replaces exactly as many bytes as the text has, so the image keeps its size as long as the text
// ends inside it.
void put(QByteArray& img, int at, const QByteArray& text) { img.replace(at, text.size(), text); }
void put8(QByteArray& img, int at, int v) { img[at] = char(v); }
void put32(QByteArray& img, int at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) img[at + i] = char((v >> (8 * i)) & 0xFF);
}

} // namespace

int vitrolImageSize(int row) { return row >= 1 && row <= 10 ? kSizes[row] : 0; }

// Gives an empty array for row 1 and for rows outside 1..10; initialImage() then falls back to a
// pattern image.
QByteArray vitrolConfiguredImage(int row) {
    const int size = vitrolImageSize(row);
    if (size == 0 || row == 1) return {};
    QByteArray img(size, '\0');
    // Bytes no control shows: a pattern, so that a read followed by a write must carry them.
    for (int i = 0; i < size; ++i) img[i] = char(0x40 + (i * 13) % 61);
    // Rows 2..10 share every offset up to the output schedulers.
    for (int z = 0; z < 3; ++z) {
        // Padded to the full 9-byte field, because the pattern beneath holds no zero byte (0x40 to
        // 0x7C) and would run on from the name.
        QByteArray name = "Zone" + QByteArray::number(z + 1);
        name.resize(9, '\0');
        put(img, 9 * z, name);
        put32(img, 45 + 4 * z, std::uint32_t(5 * (z + 1)));  // delays x 100 ms
        put8(img, 65 + z, z == 2 ? 0 : 1);                   // input states
    }
    QByteArray out("Gate");
    out.resize(24, '\0');
    put(img, 70, out);
    put8(img, 94, 8);   // output OFF at start-up
    put8(img, 96, 0);   // periodic test: every 6 hours
    put8(img, 97, 6);
    put8(img, 98, 3);   // setup state
    for (int a = 0; a < 5; ++a) {
        QByteArray number = a == 0 ? QByteArray("37060012345") : a == 1 ? QByteArray("37060054321") : QByteArray("#");
        number.resize(15, '\0');
        put(img, 99 + 15 * a, number);
    }
    put8(img, 180, 0);  // ring buffer enabled
    put8(img, 181, 1);  // alarm SMS to all
    // The length 5 takes in the terminating zero, where smsPassword() stops: bytes 182 to 186 hold
    // "4321" and a zero.
    put(img, 182, QByteArray("4321", 5));
    put8(img, 187, 2);  // SMS language
    put8(img, 188, 8);  // control only from administrators and users
    put32(img, 189, 3); // pulse 3 s
    put8(img, 197, 1);  // call back after control
    // The block takes 215 bytes, 198 to 412, so the next field falls at 413 when nothing is put in
    // between.
    const int g = 198;  // the packed GPRS block
    QByteArray profile("web"), server("gprs.example.net"), dns1("8.8.8.8"), dns2("1.1.1.1"), apn("internet");
    profile.resize(9, '\0');
    server.resize(64, '\0');
    dns1.resize(16, '\0');
    dns2.resize(16, '\0');
    apn.resize(32, '\0');
    put(img, g, profile);
    put(img, g + 9, server);
    put(img, g + 73, dns1);
    put(img, g + 89, dns2);
    put(img, g + 105, apn);
    put(img, g + 137, QByteArray(32, '\0'));
    put(img, g + 169, QByteArray(32, '\0'));
    put8(img, g + 201, 0);
    put32(img, g + 202, 8080);
    put32(img, g + 206, 9090);
    put32(img, g + 210, 20);
    put8(img, g + 214, 0);
    // From here on the rows differ: row 10 puts the configuration server after the GPRS block.
    const int shift = row == 10 ? 66 : 0;
    // The server name fills 66 bytes from 413, which is why the fields behind it move by 66: the
    // call flags land at 479 instead of 413.
    if (row == 10) {
        QByteArray cfg("config.navro.example");
        cfg.resize(66, '\0');
        put(img, 413, cfg);
    }
    put8(img, 413 + shift, 0x03);  // calls from Admin1 and Admin2 start GPRS
    put8(img, 414 + shift, 1);     // SMS when log full
    put8(img, 419 + shift, 1);     // log enabled
    put8(img, 420 + shift, 1);     // users database enabled
    // Eight records of 5 bytes run from 421 to 460 and end right before the mask at 461, all moved
    // by the shift.
    for (int s = 0; s < 8; ++s) {
        const int at = 421 + shift + 5 * s;
        put8(img, at, 8 + s);
        put8(img, at + 1, 30);
        put8(img, at + 2, 17);
        put8(img, at + 3, 0);
        put8(img, at + 4, s == 0 ? 0x1F : 0x80);
    }
    put32(img, 461 + shift, 0x05);  // schedulers 1 and 3 drive the output
    if (row == 7 || row == 10) {
        // The same shift again: 469 + 66 = 535. In row 7 the last field is byte 490 and the marker
        // takes 491 to 494; in row 10 they are byte 560 and 561 to 564.
        const int base = row == 10 ? 535 : 469;
        put32(img, base + 15, 7);      // time sync every 7 days
        put8(img, base + 19, 1);
        put8(img, base + 20, 60);      // call-back period
        if (row == 10) {
            put8(img, 556, 1);         // output NC
            put8(img, 558, 6);         // verification digits
            put8(img, 559, 7);         // minimum number length
            put8(img, 560, 33);        // national formats allowed
        } else {
            put8(img, 490, 33);
        }
    }
    put32(img, size - 4, kMarker);
    return img;
}

namespace {
// The users a simulated controller starts with.
void fillStartingUsers(SimUsersFile& users) {
    const struct {
        int index;
        const char* phone;
        const char* name;
        std::uint8_t relay;
        std::uint32_t schedulers;
    } starting[] = {{0, "37060012345", "Jonas", 1, 0x03}, {1, "37069900037", "Ona", 1, 0x00}, {3, "861237000", "Gate Keeper", 1, 0x81}};
    // Index 2 stays free, so the starting users do not have consecutive indexes.
    for (const auto& s : starting) {
        users_db::UserRecord r;
        r.phone = s.phone;
        r.name = s.name;
        r.relay = s.relay;
        r.schedulers = s.schedulers;
        users.records[s.index] = r;
    }
}
} // namespace

VitrolModel::VitrolModel(QByteArray version, int row) : version_(std::move(version)), row_(row) {
    fillStartingUsers(users);
    // Rows 4, 6 and 8 to 10 send their users record by record. The constructor that takes an image
    // leaves the flag false whatever its row.
    wholeUsersFile = row < 8 && row != 6 && row != 4;
}
VitrolModel::VitrolModel(QByteArray version, int row, QByteArray image)
    : version_(std::move(version)), row_(row), image_(std::move(image)) {
    fillStartingUsers(users);
}

int VitrolModel::imageSize() const { return image_.isEmpty() ? vitrolImageSize(row_) : int(image_.size()); }

QByteArray VitrolModel::smsPassword(const SimDevice& device) const {
    // Row 1 keeps its password at 192, but a model with an image of its own uses 182 even when its
    // row is 1.
    const int at = row_ == 1 && image_.isEmpty() ? 192 : 182;
    // An image too short for the field gives an empty password. No command can match that, since
    // passwordOk() turns an empty value away first.
    if (device.image.size() < at + 5) return {};
    const QByteArray field = device.image.mid(at, 5);
    const int nul = field.indexOf('\0');
    return nul < 0 ? field : field.left(nul);
}

QByteArray VitrolModel::initialImage() const {
    if (!image_.isEmpty()) return image_;
    QByteArray img = vitrolConfiguredImage(row_);
    return img.isEmpty() ? patternImage(imageSize()) : img;
}

bool VitrolModel::passwordOk(SimDevice& device, const QByteArray& command, const QByteArray& value) {
    if (value.isEmpty()) {
        device.answer(command + ":psw");
        return false;
    }
    // The simulated failure is asked for only after the password has matched; a password that is
    // really wrong does not reach it.
    if (value != smsPassword(device) || device.failing(Failure::WrongPassword)) {
        device.answer(command + ":wrong psw");
        return false;
    }
    return true;
}

bool VitrolModel::handle(SimDevice& device, const QByteArray& command) {
    if (command == "getdatadump") return true;  // the controllers do not know it: no answer
    if (command.startsWith("getdata:")) {
        if (passwordOk(device, "getdata", command.mid(8))) device.sendDump();
        return true;
    }
    if (command.startsWith("writeconfig:")) {
        // A wrong password also closes a write opened earlier. A right one drops what was
        // collected so far, so the new image starts from nothing.
        writeOpen_ = passwordOk(device, "writeconfig", command.mid(12));
        if (writeOpen_) {
            device.pendingImage.clear();
            device.answer("writeconfig:ok");
        }
        return true;
    }
    if (command == "writeiapbuf") {
        // The write is kept only after "writeconfig:<pw>" and when it is a whole image of the row.
        const QByteArray img = device.pendingImage;
        // Cleared before the checks, so the bytes of a refused image cannot mix with the next one.
        device.pendingImage.clear();
        // The size is compared first, so the last four bytes are read only from an image of the
        // expected length.
        const bool whole = img.size() == imageSize() &&
                           std::memcmp(img.constData() + img.size() - 4, "\x22\x33\x55\xAA", 4) == 0;
        if (!writeOpen_ || !whole) {
            // A refusal does not touch writeOpen_: after a bad image in an open write, another may
            // be sent without a new "writeconfig:".
            ++writesRefused;
            device.answer("write:error");
            return true;
        }
        writeOpen_ = false;
        device.image = img;
        ++device.writesCommitted;
        device.answer("Irasem Sekmingai");
        return true;
    }
    if (command == "getclockstatus") {
        device.answer("clockstatus:" + QByteArray::number(clockStatus));
        return true;
    }
    if (command == "getlanguage") {
        device.answer(languages);
        return true;
    }
    if (command.startsWith("ropen:")) {
        // Without a comma the password counts as empty and the answer is "ropen:psw", so the name
        // below is cut only where a comma was found.
        const int comma = command.indexOf(',');
        const QByteArray pw = comma < 0 ? QByteArray() : command.mid(6, comma - 6);
        if (!passwordOk(device, "ropen", pw)) return true;
        const QByteArray name = command.mid(comma + 1);
        if (name == "telnum.dbm") {
            if (wholeUsersFile) sendWholeUsersFile(device);
            else
                for (const QByteArray& line : users.answer(command)) device.answer(line);
            return true;
        }
        // Any other file name is taken without an answer.
        if (name == "system.log") sendFile(device, name, systemLog);
        else if (name == "diag_log.log") sendFile(device, name, diagnosticLog);
        return true;
    }
    if (command.startsWith("diag_log_clear:")) {
        if (!passwordOk(device, "diag_log_clear", command.mid(15))) return true;
        diagnosticLog.clear();
        device.answer("diag_log_clear:ok");
        return true;
    }
    if (command.startsWith("clearlog:")) {
        if (!passwordOk(device, "clearlog", command.mid(9))) return true;
        systemLog.clear();
        device.answer("clearlog:ok");
        return true;
    }
    // Must stand before the general "dwrite:" case, which would hand the lines of a whole file to
    // the record-by-record protocol.
    if (command.startsWith("dwrite:") && wholeExpected_ > 0) {
        takeWholeLine(device, command);
        return true;
    }
    if (command.startsWith("dwrite:") || command.startsWith("dmb_wr_")) {
        for (const QByteArray& line : users.answer(command)) device.answer(line);
        return true;
    }
    // Must stand before the general "writeparam:" case, where a count of 0 ends without an answer.
    if (command.startsWith("writeparam:0,")) {
        if (passwordOk(device, "writeparam", command.mid(13)))
            for (const QByteArray& line : users.answer(command)) device.answer(line);
        return true;
    }
    if (command.startsWith("writeparam:")) {
        // "writeparam:1,<pw>": the password of a users-file change; "writeparam:<bytes>,<pw>":
        // the whole users file follows as "dwrite:<count>,<offset>,<hex>" lines.
        const int comma = command.indexOf(',');
        if (comma < 0) return true;
        if (!passwordOk(device, "writeparam", command.mid(comma + 1))) return true;
        bool ok = false;
        const int bytes = command.mid(11, comma - 11).toInt(&ok);
        if (!ok || bytes < 1) return true;
        // A count of 1 leaves later "dwrite:" lines to users.answer(), while "writeparam:168,4321"
        // makes takeWholeLine() wait for 168 bytes. Either way a transfer left half done is
        // dropped.
        wholeExpected_ = bytes > 1 ? bytes : 0;
        wholeFile_.clear();
        device.answer("writeparam:ok");
        return true;
    }
    return false;
}

void VitrolModel::takeWholeLine(SimDevice& device, const QByteArray& command) {
    const QList<QByteArray> f = command.mid(7).split(',');
    bool okOffset = false;
    const int offset = f.value(1).toInt(&okOffset);
    const QByteArray bytes = QByteArray::fromHex(f.value(2));
    // The offset must equal the bytes received so far, so a gap, a repeated line or a line out of
    // order fails, as does one that runs past the announced size.
    if (f.size() != 3 || !okOffset || offset != wholeFile_.size() || bytes.isEmpty() ||
        offset + bytes.size() > wholeExpected_) {
        // One bad line ends the transfer. Later "dwrite:" lines go to users.answer() until a new
        // "writeparam:" announces a file.
        wholeExpected_ = 0;
        device.answer("dwrite:error");
        return;
    }
    wholeFile_ += bytes;
    ++wholeLines;
    // Good lines before the last get no answer; the sender hears only an error or the final
    // "dwrite:ok".
    if (wholeFile_.size() < wholeExpected_) return;
    wholeExpected_ = 0;
    // The file replaces the whole list, so a user it leaves out is gone. Waiting for the last byte
    // keeps the old users when a transfer breaks off.
    users.records.clear();
    const auto entries = users_db::decodeWholeFile(reinterpret_cast<const std::uint8_t*>(wholeFile_.constData()),
                                                   std::size_t(wholeFile_.size()), users_db::kRecordSizeV3);
    for (const users_db::WholeFileEntry& e : entries) users.records[e.index] = e.record;
    ++wholeWrites;
    device.answer("dwrite:ok");
}

void VitrolModel::sendFile(SimDevice& device, const QByteArray& name, const QList<QByteArray>& entries) {
    QByteArray file;
    // Cut or padded to exactly 64 bytes, matching the announced record size. An entry of more than
    // 62 characters loses part or all of its line end.
    for (const QByteArray& entry : entries) file += (entry + "\r\n").leftJustified(64, ' ', true);
    const QByteArray size = QByteArray::number(file.size());
    device.answer("FILEInfo->" + name + "->rfilesize:" + size + ",used:" + QByteArray::number(entries.size()) +
                  ",recsize:64");
    device.answer("rfilesize:" + size);
    // Two entries make 128 bytes, sent as "rfd:" at 0, 32 and 64 and "rfe:" at 96. An empty log
    // sends no chunk, only the two size lines.
    for (int at = 0; at < file.size(); at += 32) {
        const QByteArray chunk = file.mid(at, 32);
        const bool last = at + 32 >= file.size();
        device.answer((last ? "rfe:" : "rfd:") + QByteArray::number(at) + ":" + QByteArray::number(chunk.size()) + ":" +
                      chunk.toHex().toUpper());
    }
}

void VitrolModel::sendWholeUsersFile(SimDevice& device) {
    QByteArray file;
    // Records are joined in index order without filler for free indexes: the three starting users
    // give 3 x 56 = 168 bytes, whose last chunk is "rfe:160:8:".
    for (auto it = users.records.cbegin(); it != users.records.cend(); ++it)
        file += users_db::encodeWholeRecord(it.value(), -1, users_db::kRecordSizeV3);
    // The first line announces the room for the maximum number of users, the second the bytes that
    // really follow.
    const int capacity = users.maxRecords * users_db::kRecordSizeV3;
    device.answer("FILEInfo->telnum.dbm->rfilesize:" + QByteArray::number(capacity) +
                  ",used:" + QByteArray::number(users.records.size()) + ",recsize:56");
    device.answer("rfilesize:" + QByteArray::number(file.size()));
    for (int at = 0; at < file.size(); at += 32) {
        const QByteArray chunk = file.mid(at, 32);
        const bool last = at + 32 >= file.size();
        device.answer((last ? "rfe:" : "rfd:") + QByteArray::number(at) + ":" + QByteArray::number(chunk.size()) + ":" +
                      chunk.toHex().toUpper());
    }
}

// Each call of a factory builds a new model, so devices do not share users, logs or an open write.
// Row 10 sends users record by record, rows 7 and 3 as a whole file.
void addVitrolModels(QMap<QByteArray, SimModelFactory>& registry) {
    registry.insert("vitrol", [] { return std::make_unique<VitrolModel>("Vitrol V11.8.1", 10); });
    registry.insert("vitrol-11.5", [] { return std::make_unique<VitrolModel>("Vitrol V11.5.3", 7); });
    registry.insert("vitrol-11.2", [] { return std::make_unique<VitrolModel>("Vitrol V11.2.4", 3); });
}

} // namespace devsim
