/*
 * Simulates the command side of a device. receive() cuts incoming bytes into commands,
 * handleCommand() offers each to the model and then tries the common ones, and answers wait in a
 * queue until takeAnswer() finds them due. Written blocks gather in pendingImage and replace the
 * image only on a commit command. The failures switched on change these steps at fixed points, and
 * models are made by name from a shared registry.
 */
#include "devsim/sim_device.h"

#include "devsim/models/korvin_model.h"
#include "devsim/models/mavlet_model.h"
#include "devsim/models/morvik_model.h"
#include "devsim/models/talvane_model.h"
#include "devsim/models/wireless_model.h"
#include "devsim/models/tundel_model.h"
#include "devsim/models/vitrol_model.h"
#include "devsim/models/lorvik_model.h"
#include "devsim/models/sarnet_model.h"
#include "devsim/models/wendar_model.h"
#include "devsim/models/zerkin_model.h"

#include <QDateTime>
#include <QMap>

#include <mutex>

namespace devsim {
namespace {

constexpr int kChunkBytes = 18;
// Limits what a write can gather: a block that would take pendingImage past this is not stored.
constexpr int kMaxImage = 20480;

std::mutex& registryMutex() {
    static std::mutex m;
    return m;
}
// Filled on first use, while the caller holds registryMutex(). The add functions therefore work on
// the map they are given; calling registerSimModel() from one of them would lock the same mutex
// twice.
QMap<QByteArray, SimModelFactory>& registry() {
    static QMap<QByteArray, SimModelFactory> r = [] {
        QMap<QByteArray, SimModelFactory> m{{"generic", [] { return makeGenericModel(); }}};
        addMorvikModels(m);
        addTalvaneModels(m);
        addWirelessPanelModels(m);
        addTundelModels(m);
        addVitrolModels(m);
        addSarnetModels(m);
        addLorvikModels(m);
        addKorvinModels(m);
        addMavletModels(m);
        addWendarModels(m);
        addZerkinModels(m);
        return m;
    }();
    return r;
}

class GenericModel final : public SimModel {
public:
    GenericModel(QByteArray version, int size) : version_(std::move(version)), size_(size) {}
    QByteArray versionAnswer() const override { return version_; }
    QByteArray initialImage() const override { return patternImage(size_); }

private:
    QByteArray version_;
    int size_;
};

bool parseDecimal(const QByteArray& text, int& value) {
    // Nine digits always fit an int, and two such values can still be added without overflow,
    // which the "PFW:" range check relies on.
    if (text.isEmpty() || text.size() > 9) return false;
    bool ok = false;
    value = text.toInt(&ok);
    return ok && value >= 0;
}

} // namespace

void registerSimModel(const QByteArray& name, SimModelFactory factory) {
    std::lock_guard lock(registryMutex());
    // A name already present gets the new factory in place of the old one.
    registry().insert(name, std::move(factory));
}

// Returns null for an unknown name. The factory runs with the registry locked, so it must not call
// the registry functions itself.
std::unique_ptr<SimModel> createSimModel(const QByteArray& name) {
    std::lock_guard lock(registryMutex());
    auto it = registry().find(name);
    return it == registry().end() ? nullptr : it.value()();
}

QList<QByteArray> simModelNames() {
    std::lock_guard lock(registryMutex());
    return registry().keys();
}

std::unique_ptr<SimModel> makeGenericModel(QByteArray versionAnswer, int imageSize) {
    return std::make_unique<GenericModel>(std::move(versionAnswer), imageSize);
}

QByteArray patternImage(int size, std::uint32_t marker) {
    QByteArray img(size, '\0');
    // The i / 256 term makes each 256-byte block differ from the one before, as i * 7 alone
    // repeats after 256 bytes. Byte 300 is 2100 + 1 = 2101, cut to 53.
    for (int i = 0; i < size; ++i) img[i] = char((i * 7 + i / 256) & 0xFF);
    // The marker fills the last four bytes, lowest byte first; a smaller image has no room and
    // goes without.
    if (size >= 4)
        for (int k = 0; k < 4; ++k) img[size - 4 + k] = char((marker >> (8 * k)) & 0xFF);
    return img;
}

SimDevice::SimDevice(std::unique_ptr<SimModel> model) : model_(std::move(model)) {
    image = model_->initialImage();
    versionAnswer = model_->versionAnswer();
}

void SimDevice::setFailure(Failure f, bool on) {
    if (on)
        failures_.insert(f);
    else
        failures_.erase(f);
}

void SimDevice::answer(const QByteArray& line) {
    if (failing(Failure::NoAnswer)) return;
    const std::int64_t due = now + (failing(Failure::SlowAnswers) ? slowDelayMs : 0);
    // The added newline means that a queued answer is never empty, which leaves the empty line
    // free as the unplug sign.
    answers_.push_back({due, line + '\n'});
}

std::optional<QByteArray> SimDevice::takeAnswer(std::int64_t nowMs) {
    model_->tick(*this, nowMs);
    // Only the front of the queue is looked at, so answers keep their order even if a later one is
    // due sooner.
    if (answers_.empty() || answers_.front().due > nowMs) return std::nullopt;
    Pending p = std::move(answers_.front());
    answers_.pop_front();
    if (p.line.isEmpty()) { // the unplug point of UnplugMidTransfer
        unplugRequested = true;
        answers_.clear();
        return std::nullopt;
    }
    return p.line;
}

void SimDevice::receive(const QByteArray& bytes) {
    inbox_.append(bytes);
    for (;;) {
        // Raw blocks carry their length: "DSC:" n ":" <n bytes> "\r", "icfgwa:" n ":" <n bytes> "\r".
        int rawAt = -1;
        // Raw data may contain "\r", so these blocks are cut by their length. "DSC:3:abc\r" has
        // its second colon at 5 and is complete at 5 + 1 + 3 + 1 = 10 bytes; the first 9 are the
        // command.
        if (inbox_.startsWith("DSC:")) rawAt = 4;
        if (inbox_.startsWith("icfgwa:")) rawAt = 7;
        if (rawAt > 0) {
            const int colon = inbox_.indexOf(':', rawAt);
            int n = 0;
            if (colon > rawAt && parseDecimal(inbox_.mid(rawAt, colon - rawAt), n)) {
                if (inbox_.size() < colon + 1 + n + 1) return; // wait for the rest
                handleCommand(inbox_.left(colon + 1 + n));
                inbox_.remove(0, colon + 1 + n + 1);
                continue;
            }
        }
        // A raw block whose length does not parse, or whose second colon has not come yet, is
        // treated as an ordinary line too.
        const int cr = inbox_.indexOf('\r');
        if (cr < 0) {
            // Input that never brings a line end is thrown away past 64 KiB instead of growing
            // without limit.
            if (inbox_.size() > 65536) inbox_.clear();
            return;
        }
        const QByteArray command = inbox_.left(cr);
        inbox_.remove(0, cr + 1);
        if (!command.isEmpty()) handleCommand(command);
    }
}

// Sends the refusal itself, so a caller only has to stop when this returns true. The order decides
// which answer wins when several states apply: the one-time lock timeout, armed, locked, then the
// missing password. The last three leave pendingImage as it is.
bool SimDevice::refusedByState() {
    if (failing(Failure::LockTimeoutOnce)) {
        setFailure(Failure::LockTimeoutOnce, false);
        pendingImage.clear();  // a refused write is not kept
        answer("configLockTimeout:" + QByteArray::number(lockSecondsLeft));
        return true;
    }
    if (failing(Failure::Armed)) {
        answer("cfgpsw:error:2:5");
        return true;
    }
    if (failing(Failure::Locked)) {
        answer("cfgpsw:error:1:0");
        return true;
    }
    if (requirePassword && !authorised) {
        answer(QByteArray("cfgpsw:error:") + (secondNeeded ? "1" : "0") + ":" + QByteArray::number(passwordLength) +
               ":" + QByteArray::number(passwordTries));
        return true;
    }
    return false;
}

void SimDevice::sendDump() {
    // The faults are worked into a copy, so the stored image stays intact for the next dump.
    QByteArray img = image;
    if (failing(Failure::BadMarker) && !img.isEmpty()) img[img.size() - 1] = char(img[img.size() - 1] ^ 0x5A);
    if (failing(Failure::BadCrc) && img.size() > 8) img[0] = char(img[0] ^ 0x01);
    const int announced = failing(Failure::OversizeAnnouncement) ? kMaxImage + 4096 : int(img.size());
    answer("Max index=" + QByteArray::number(announced));
    // Rounds up: 6,432 bytes make 358 lines, the last with 6 bytes. An empty image sends the
    // announcement alone.
    const int chunks = (int(img.size()) + kChunkBytes - 1) / kChunkBytes;
    for (int i = 0; i < chunks; ++i) {
        if (failing(Failure::UnplugMidTransfer) && i == chunks / 2) {
            // Queued directly because answer() would add a newline. It stands behind the lines
            // already queued, so those are delivered before the unplug.
            answers_.push_back({now, QByteArray()});
            return;
        }
        // With more than two chunks, number 1 is neither the first nor the last, so the loss falls
        // in the middle of the dump.
        if (failing(Failure::LostChunk) && i == 1 && chunks > 2) continue;
        const QByteArray line = QByteArray(i == chunks - 1 ? "hiden:" : "hidcf:") + QByteArray::number(i) + ":" +
                                img.mid(i * kChunkBytes, kChunkBytes).toHex().toUpper();
        answer(line);
        if (failing(Failure::RepeatedChunk) && i == 1) answer(line);
    }
}

void SimDevice::storeBlock(const QByteArray& command, int countAt) {
    const int colon = command.indexOf(':', countAt);
    int n = 0;
    if (colon < 0 || !parseDecimal(command.mid(countAt, colon - countAt), n)) return;
    // Blocks carry no offset and are appended as they come, so their order of arrival makes the
    // image.
    if (pendingImage.size() + n <= kMaxImage) pendingImage.append(command.mid(colon + 1, n));
}

void SimDevice::handleCommand(const QByteArray& command) {
    if (received_.size() >= kKeptCommands) received_.removeFirst();
    received_.append(command);
    // The model comes first and can replace any common command by returning true.
    if (model_->handle(*this, command)) return;

    if (command == "getvertion") {
        answer(versionAnswer);
    } else if (command == "getdatadump") {
        if (!refusedByState()) sendDump();
    } else if (command.startsWith("cfgpsw:")) {
        const QList<QByteArray> parts = command.mid(7).split(';');
        // A missing second part reads as empty and is compared only when a second password is
        // needed.
        const bool ok = !failing(Failure::WrongPassword) && parts.value(0) == configPassword &&
                        (!secondNeeded || parts.value(1) == secondPassword);
        if (ok) {
            authorised = true;
            answer("cfgpsw:ok");
        } else {
            if (passwordTries > 0) --passwordTries;
            authorised = false;
            answer(QByteArray("cfgpsw:error:") + (secondNeeded ? "1" : "0") + ":" +
                   QByteArray::number(passwordLength) + ":" + QByteArray::number(passwordTries));
        }
    } else if (command.startsWith("PFW:")) {
        // "PFW:" start ">" count "<" hex
        const int gt = command.indexOf('>');
        const int lt = command.indexOf('<');
        int start = 0, count = 0;
        // "PFW:18>2<A1B2" gives start 18 and count 2 and fills bytes 18 and 19. A block that is
        // malformed, or whose hex does not match its count, is skipped without an answer.
        if (gt > 4 && lt > gt && parseDecimal(command.mid(4, gt - 4), start) &&
            parseDecimal(command.mid(gt + 1, lt - gt - 1), count) && start + count <= kMaxImage) {
            const QByteArray bytes = QByteArray::fromHex(command.mid(lt + 1));
            if (bytes.size() == count) {
                if (start == 0) pendingImage.clear(); // a new write begins
                // A block beyond the present end fills the gap with zeros, so blocks after the
                // first may come in any order.
                if (pendingImage.size() < start + count) pendingImage.resize(start + count, '\0');
                pendingImage.replace(start, count, bytes);
            }
        }
    } else if (command == "DSC_START") {
        pendingImage.clear();
        answer("DSC_OK");
    } else if (command.startsWith("DSC:")) {
        storeBlock(command, 4);
        answer("DSC_OK");
    } else if (command == "icfgws") {
        pendingImage.clear();
        answer("icfgws:ok");
    } else if (command.startsWith("icfgwa:")) {
        storeBlock(command, 7);
        answer("icfgws:ok");
    } else if (command == "writeiapbuf" || command == "icfgwe") {
        // The state is checked at the commit, not while blocks arrive; until then a dump still
        // serves the old image.
        if (refusedByState()) return;
        image = pendingImage;
        pendingImage.clear();
        ++writesCommitted;
        answer(command == "icfgwe" ? "icfgwe:ok" : "Irasem Sekmingai");
    } else if (command == "clock") {
        answer("clck " + QDateTime::currentDateTime().toString("yyyy.MM.dd HH:mm:ss").toLatin1());
    }
}

} // namespace devsim
