#pragma once
// A controller's users file ("telnum.dbm") as the device serves it: the record protocol's lines
// over USB ("ropen:" ... ",telnum.dbm", "dwrite:", "dmb_wr_start", "writeparam:0,") and the
// remote link's database requests ("GETDATABASE:", "WRITEDATABASE:"). A record changed on the
// device since the tool read it answers "dwrite:error:crc" and its copy as "rfc:"; busy answers
// "ropen:busy" / "dwrite:busy".
#include "features/users_db/user_records.h"

#include <QByteArray>
#include <QList>
#include <QMap>

namespace devsim {

class SimUsersFile {
public:
    // The record protocol: one line from the tool (without "\r"), the device's answer lines.
    QList<QByteArray> answer(const QByteArray& line);
    // The remote link: the replies to "GETDATABASE:ALL" (announcement, then the chunks), to
    // "GETDATABASE:" n, and to "WRITEDATABASE:" length ":" entries.
    QList<QByteArray> remoteRead() const;
    QByteArray remoteChunk(int n) const;
    QByteArray remoteWrite(const QByteArray& request);

    // The device changes a record behind the tool's back (the next write of it conflicts).
    void changeOnDevice(int index, const users_db::UserRecord& record) { records[index] = record; }

    QMap<int, users_db::UserRecord> records;
    int maxRecords = 2000;
    int entriesPerChunk = 9;
    bool busy = false;
    int dropChunk = -1;  // chunk n left out of "GETDATABASE:ALL" (sent on "GETDATABASE:" n)
    int writes = 0;

private:
    QList<QByteArray> pieces(const char* marker, int index) const;
    int chunkCount() const;
};

} // namespace devsim
