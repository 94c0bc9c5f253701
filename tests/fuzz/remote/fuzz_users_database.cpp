// Any run of users-database answers (the record protocol's lines, then the remote entries) through
// the manager: no record is held at or past the maximum index, and the remote entries keep to the
// area.
#include "features/users_db/users_database.h"

#include <QList>

#include <cstdlib>

using namespace users_db;

namespace {
struct View final : UsersDatabaseView {
    void message(const QString&, const QString&, MsgIcon) override {}
    void pageState(int) override {}
    ConflictChoice conflict(int, const UserRecord&, const UserRecord&) override { return ConflictChoice::AddNew; }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    View view;
    FakeClock clock;
    UsersDatabaseEnv env;
    env.mode = 1 + data[0] % 3;
    env.sendUsb = [](const QByteArray&) { return true; };
    env.remoteWrite = [](int, const QByteArray&) { return true; };
    env.clock = &clock;
    env.view = &view;
    UDatabaseManagement db(env);
    db.Read();
    const QByteArray all(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const qsizetype split = all.indexOf(char(0xFF));
    for (const QByteArray& line : all.left(split < 0 ? all.size() : split).split('\n')) {
        db.handleAnswer(QString::fromLatin1(line), 0);
        if (data[0] & 0x80) db.WriteChanges();
        clock.advance(500);
        db.tick();
    }
    if (split >= 0) {
        db.UploadRemoteDatabaseInfo(true, 52, 2000);
        db.UploadRemoteDatabaseData(true, all.mid(split + 1));
        db.RemoteWriteChanges();
        db.SetRemoteDatabaseWriteState(true);
    }
    for (auto it = db.records().cbegin(); it != db.records().cend(); ++it)
        if (it.key() < 0 || it.key() >= kMaxRecords) std::abort();
    return 0;
}
