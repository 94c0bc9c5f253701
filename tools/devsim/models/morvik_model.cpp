/*
 * Plays the alarm panel's side of a text-command protocol: each command is compared with known
 * words or prefixes and answered from public members that a test can set. The radio sees each
 * command first, then the armed and write refusals apply, then the panel's own answers. Commands
 * act on that shared state, so a disarm changes what a later dump or write request gets. A true
 * result means the command is used up, even when nothing was answered; false passes it on to the
 * caller.
 */
#include "devsim/models/morvik_model.h"

#include "devsim/models/morvik_image.h"

#include <cstdint>

namespace devsim {

MorvikModel::MorvikModel(QByteArray version, int imageSize) : version_(std::move(version)), size_(imageSize) {}

QByteArray MorvikModel::initialImage() const {
    // A configured panel without radio devices.
    QByteArray img = morvikConfiguredImage(size_, 0xAA553322u);
    // The 5440-byte model has no field layout, so morvikConfiguredImage returns an empty array for
    // it and the pattern stands in.
    return img.isEmpty() ? patternImage(size_, 0xAA553322u) : img;
}

bool MorvikModel::handle(SimDevice& device, const QByteArray& command) {
    // Runs before the armed test, so enrolments and removals are taken while a partition is armed.
    if (radio.handle(device, command)) return true;
    // With Failure::Armed switched on, this refusal steps aside and armedMask no longer blocks a
    // dump or a write here.
    const bool armedRefusal = armedMask != 0 && !device.failing(Failure::Armed);
    if (command == "getdatadump" && armedRefusal) {
        device.answer("cfgpsw:error:2:" + QByteArray::number(armedMask));
        return true;
    }
    if (command == "writeiapbuf") {
        if (armedRefusal) {
            device.answer("cfgpsw:error:2:" + QByteArray::number(armedMask));
            return true;
        }
        if (refuseWrites) {
            device.answer("write:error");
            return true;
        }
        return false;  // the shared handling commits the image and answers "Irasem Sekmingai"
    }
    if (command.startsWith("disarm:")) {
        // "disarm:" code partition (1-4, the last digit); the answer echoes the partition index.
        const QByteArray body = command.mid(7);
        // One character cannot hold both a code and a partition digit, so the command is taken
        // without an answer.
        if (body.size() < 2) return true;
        const int partition = body.right(1).toInt();
        const QByteArray code = body.left(body.size() - 1);
        // toInt gives 0 for a non-digit, so a letter in the last place ends here as well.
        if (partition < 1 || partition > 4) {
            device.answer("disarm:error:0:4");
        } else if (code != disarmCode) {
            device.answer("disarm:error:" + QByteArray::number(partition - 1) + ":1");
        } else {
            // "disarm:12342" carries code 1234 and partition 2: a mask of 3 becomes 1 and the
            // answer is "disarm:ok:1". A partition that was not armed gets the same ok.
            armedMask &= ~(1 << (partition - 1));
            device.answer("disarm:ok:" + QByteArray::number(partition - 1));
        }
        return true;
    }
    if (command == "uptime") {
        device.answer("UPT " + QByteArray::number(uptimeSeconds++));
        return true;
    }
    if (command == "getlanguage") {
        device.answer(languages);
        if (!imei.isEmpty()) device.answer("deviceimei:" + imei);
        return true;
    }
    if (command == "ropen:system.log") {
        // Announcement, size, then numbered hex chunks "rfd:offset:count:hex", the last one "rfe:".
        QByteArray file;
        // Truncation is on, so an entry over 62 characters loses its end, line break included, and
        // every record stays 64 bytes.
        for (const QByteArray& entry : systemLog)
            file += (entry + "\r\n").leftJustified(kLogRecordSize, ' ', true);
        const QByteArray size = QByteArray::number(file.size());
        device.answer("FILEInfo->system.log->rfilesize:" + size + ",used:" + QByteArray::number(systemLog.size()) +
                      ",recsize:" + QByteArray::number(kLogRecordSize));
        device.answer("rfilesize:" + size);
        // The three default entries make 192 bytes, sent as six chunks at offsets 0 to 160; 160 +
        // 32 reaches the size, so that one is "rfe:". An empty log announces size 0 and sends no
        // chunk.
        for (int at = 0; at < file.size(); at += kLogChunkSize) {
            const QByteArray chunk = file.mid(at, kLogChunkSize);
            const bool last = at + kLogChunkSize >= file.size();
            device.answer((last ? "rfe:" : "rfd:") + QByteArray::number(at) + ":" + QByteArray::number(chunk.size()) +
                          ":" + chunk.toHex().toUpper());
        }
        return true;
    }
    if (command == "clearsystemlog") {
        systemLog.clear();
        device.answer("systemlogclear:ok");
        return true;
    }
    if (command == "servicemode:on" || command == "servicemode:off") {
        device.answer(command);  // the panel reports the mode it is now in
        return true;
    }
    if (command == "smart id") {
        device.answer("Plumet ID: " + cloudId);
        return true;
    }
    // Keypad 1 is a newer keypad, keypad 2 an older one; ports 3 and 4 are empty.
    if (command == "gosmarstatus") {
        device.answer("gosmarstatus:0101020003000400");
        return true;
    }
    if (command == "vermaskstatus") {
        device.answer("vermaskstatus:0100020103000400");
        return true;
    }
    if (command.startsWith("devrevision:")) {
        // Text that is no number converts to 0 and gets the first answer; other numbers are taken
        // silently.
        switch (command.mid(12).toInt()) {
        case 0: device.answer("RF_DEV_REV:1.4"); break;
        case 1: device.answer("VERMASK_DEV_REV[1]:0.3"); break;
        case 2: device.answer("GOSMAR_DEV_REV[0]:0.7"); break;
        case 3: device.answer("BELVUN_DEV_REV[0]:2.1xx"); break;
        default: break;
        }
        return true;
    }
    return false;
}

void addMorvikModels(QMap<QByteArray, SimModelFactory>& registry) {
    registry.insert("morvik", [] { return std::make_unique<MorvikModel>("Ostrel V7.16.3", 6432); });
    registry.insert("morvik-17.11b", [] { return std::make_unique<MorvikModel>("Ostrel V17.11.9", 6156); });
    registry.insert("morvik-audio", [] { return std::make_unique<MorvikModel>("AUDIO V7.9.1", 5752); });
    // 7.05 (layout 3): no partitions, no force bits; its image is a fill pattern.
    registry.insert("morvik-7.05", [] { return std::make_unique<MorvikModel>("Ostrel V7.5.2", 5440); });
}

} // namespace devsim
