// Feeds arbitrary answer lines to the device-file answer parser. The first two bytes choose the
// pending action and the device code; the rest is split into lines at LF.
#include "core/paths.h"
#include "core/services/event_log/log_answer_parser.h"

#include <QDir>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace {

struct NullSender : LineSender {
    bool sendLine(std::string_view) override { return true; }
};

struct NullUi : LogUi {
    void message(const QString&, const QString&, MsgIcon) override {}
    QString chooseSavePath(LogFileKind) override { return {}; }  // never writes a file
    QString openWithDefaultProgram(const QString&) override { return {}; }
};

struct Db : UsersDatabaseLink {
    int mode = 1;
    int UDatabaseEnabled() const override { return mode; }
    void handleAnswer(const QString&, int) override {}
    void setMaxRecordsForDatabase(int) override {}
    void provideRecords(std::span<const std::uint8_t>) override {}
    void showEmptyDatabase() override {}
    void HID_WriteUserData() override {}
};

struct NullTimers : PumpTimers {
    void start(TimerId, int) override {}
    void stop(TimerId) override {}
    bool isActive(TimerId) const override { return false; }
    int interval(TimerId) const override { return 0; }
};

struct Host : EventLogHost {
    Db db;
    void setPageIdle() override {}
    QString softwareInfo() const override { return {}; }
    QString deviceInfo() const override { return {}; }
    void addPicture(const QString&) override {}
    void removeDeletedPicture() override {}
    void fillContactIdTable(int, int, ContactIdTableForm) override {}
    UsersDatabaseLink* usersDatabase() override { return &db; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static SharedBuffer* buffer = [] {
        paths::setProgramFolder(QDir::tempPath() + QStringLiteral("/tarvik-fuzz"));
        return new SharedBuffer();
    }();
    if (size < 2) return 0;
    buffer->reset();
    Host host;
    MainWindowState state;
    NullTimers timers;
    NullSender sender;
    NullUi ui;
    state.FlagReadOrWrite = data[0] % 30;
    state.SelectedDevicePage = data[0] & 0x40 ? 1 : 0;
    host.db.mode = data[0] & 0x80 ? 2 : 0;
    buffer->records[0].DeviceCode = data[1];
    buffer->records[0].LayoutIndex = data[1] & 0x0F;
    LogAnswerParser parser(*buffer, state, timers, host, sender, ui);
    if (state.FlagReadOrWrite == 26) parser.ensureTransfer().FileSize(64);

    std::string_view rest(reinterpret_cast<const char*>(data + 2), size - 2);
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end == std::string_view::npos ? rest.size() : end + 1);
        parser.ParseLogDataPackets(line);
        rest.remove_prefix(line.size());
    }
    return 0;
}
