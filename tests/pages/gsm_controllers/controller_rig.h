/*
 * Connects a controller parser to a USB link with a simulated device behind it, and replaces the
 * window and the settings model with fakes that record calls. A test feeds answer lines to the
 * parser or lets the link run, then reads the fakes' counters and the commands the device
 * received. The rig wires the model to the link's record and receive area before it creates and
 * registers the parser.
 */
#pragma once
// The controller parsers on the real USB link over a simulated Vitrol, with recording fakes of the
// window: page host, controller view and a model whose read copy records what it was given.
#include "link/usb/usb_test_support.h"
#include "pages/alarm_panels/fake_page_host.h"
#include "pages/gsm_controllers/controller_parser.h"
#include "pages/gsm_controllers/vitrol_versions.h"

#include <QByteArrayList>

#include <memory>

// Counts the calls the parser makes to the window. Nothing is carried out, so a repeated database
// command, for example, shows up as a counter and not as a line to the device.
class FakeControllerView : public ControllerView {
public:
    int mainTabSelections = 0, languageRefreshes = 0, afterLanguage = 0, managers = 0;
    int dbWrites = 0, dbReads = 0, remoteWrites = 0;
    QList<QPair<bool, bool>> remoteLogs;
    QByteArrayList shared;
    // Empty until a clock prompt opens, so check clockPrompts before calling it. A newer prompt
    // replaces the older callback.
    std::function<void(std::optional<ClockEntry>)> pendingClock;
    int clockPrompts = 0;

    QString smsPasswordLabel() const override { return QStringLiteral("SMS Password"); }
    void selectMainSettingsTab() override { ++mainTabSelections; }
    void refreshSmsLanguages() override { ++languageRefreshes; }
    void openClockPrompt(std::function<void(std::optional<ClockEntry>)> onAnswer) override {
        ++clockPrompts;
        pendingClock = std::move(onAnswer);
    }
    void runSharedParsers(const QByteArray& line) override { shared << line; }
    void afterLanguageList() override { ++afterLanguage; }
    void ensureUsersDatabaseManager(int) override { ++managers; }
    void reopenUsersDatabaseWrite() override { ++dbWrites; }
    void reopenUsersDatabaseRead() override { ++dbReads; }
    void remoteWrite() override { ++remoteWrites; }
    // Stored as clear first and diagnostic second.
    void remoteLog(bool clear, bool diagnostic) override { remoteLogs.append({clear, diagnostic}); }
};

// The Vitrol model with the real version parser and a recording read copy.
class FakeVitrolModel : public ControllerModel {
public:
    int code = 10;
    QList<int> copies;          // rows the read copy ran for
    QByteArray copied;          // the receive area's AnnouncedSize bytes at the copy
    // Returned by readCopy; a non-zero value plays a dump the row refuses.
    int copyResult = 0;
    int uDatabaseEnabled = -1;
    QString mainPassword = QStringLiteral("4321");
    // The rig sets this and receiveArea; readCopy needs both.
    DevicePageRecord* record = nullptr;
    const std::uint8_t* receiveArea = nullptr;

    int deviceCode() const override { return code; }
    QString displayName() const override { return code == 10 ? QStringLiteral("Vitrol") : QStringLiteral("Jastel"); }
    bool versionParser(std::string_view answer, DevicePageRecord& r) override {
        return VersionParserVitrol(answer, r, true, uDatabaseEnabled);
    }
    int readCopy(int row) override {
        copies << row;
        // The length comes from the record, so the announcement must have been handled before the
        // copy.
        copied = QByteArray(reinterpret_cast<const char*>(receiveArea), record->AnnouncedSize);
        return copyResult;
    }
    QString mainSmsPassword() const override { return mainPassword; }
};

// The parser is declared last and is therefore destroyed first, while the link, host, view and
// model it was built with still exist.
struct ControllerRig {
    usbtest::LinkRig link;
    FakePageHost host;
    FakeControllerView view;
    FakeVitrolModel model;
    std::unique_ptr<ControllerParser> parser;

    explicit ControllerRig(ControllerParser::Variant variant = ControllerParser::Variant::Holmira,
                           std::unique_ptr<devsim::SimModel> sim = devsim::createSimModel("vitrol"))
        : link(std::move(sim)) {
        model.record = &link.rec();
        model.receiveArea = link.buf->ReceiveArea;
        parser = std::make_unique<ControllerParser>(variant, *link.usbLink, host, view);
        parser->addModel(model);
        registerControllerParser(*link.usbLink, *parser, model.code, nullptr, nullptr);
    }
    DevicePageRecord& rec() { return link.rec(); }
    usb::UsbLink& usb() { return *link.usbLink; }
    // Goes straight to the parser and bypasses the link, so no device answer is needed.
    void feed(const QByteArray& line) { parser->HidDataParserHolmira(line); }
    // Commands the device received since the last call (each without its CR).
    QByteArrayList sent(int steps = 40) {
        // Lets the link run first, since a command the parser has issued reaches the device only
        // as the link is stepped.
        link.step(steps);
        QByteArrayList out = link.device().receivedCommands();
        // Clearing makes the next call return just what came after this one.
        link.device().clearReceived();
        return out;
    }
    // Turns an image into the lines of a dump: the announcement with the size in bytes, then
    // numbered chunks of up to 36 hex characters.
    static QByteArrayList dumpLines(const QByteArray& image) {
        const QByteArray hex = image.toHex().toUpper();
        QByteArrayList out{"Max index=" + QByteArray::number(image.size()) + "\n"};
        // Rounds up. 495 bytes are 990 characters and give 28 chunks, the last with 18; an empty
        // image gives the announcement alone.
        const int chunks = int((hex.size() + 35) / 36);
        // The last chunk is marked hiden instead of hidcf.
        for (int i = 0; i < chunks; ++i)
            out << (i + 1 == chunks ? QByteArray("hiden:") : QByteArray("hidcf:")) + QByteArray::number(i) + ":" +
                       hex.mid(i * 36, 36) + "\n";
        return out;
    }
};
