// The users database: a read of 2,000 user records from a simulated users file that answers at
// once, over the record protocol (FILEInfo, then four "rfn:" pieces per record) and as the remote
// link's entries (in chunks of nine); the users grid's table filled with 2,000 rows; a CSV file of
// 2,000 users imported; in CPU time.
#include "core/dataset/data_table.h"
#include "core/dataset/dataset_schema.h"
#include "devsim/remote/sim_users_file.h"
#include "features/users_db/users_database.h"
#include "features/users_db/users_grid.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <deque>

#include "bench_main.h"

using namespace users_db;

namespace {

// Times the users database on one made-up set of 2,000 records. Two benchmarks feed
// UDatabaseManagement, one with the simulated file's answers to its requests, the other with
// entries joined beforehand. The other two work on rows built from the same records, filling a
// DataTable and importing CSV text. Each pass ends with a count that stops the benchmark when it
// is not 2,000. View discards what the database reports, so no window is needed.
struct View final : UsersDatabaseView {
    void message(const QString&, const QString&, MsgIcon) override {}
    void pageState(int) override {}
};

devsim::SimUsersFile twoThousand() {
    devsim::SimUsersFile file;
    // Record 300, for example, gets phone 37060000300, name User 300 and schedulers 300 % 256 =
    // 44.
    for (int i = 0; i < 2000; ++i) {
        UserRecord r;
        r.phone = "370" + QByteArray::number(60000000 + i);
        r.name = "User " + QByteArray::number(i);
        r.schedulers = std::uint32_t(i % 256);
        file.records[i] = r;
    }
    return file;
}

void BM_UsbRead2000Records(benchmark::State& state) {
    devsim::SimUsersFile file = twoThousand();
    View view;
    std::deque<QByteArray> answers;
    UsersDatabaseEnv env;
    env.sendUsb = [&](const QByteArray& line) {
        // Answers are queued, not handled here, so handleAnswer() is not entered again from a
        // request it sends itself.
        for (const QByteArray& a : file.answer(line)) answers.push_back(a);
        return true;
    };
    env.password = [] { return QStringLiteral("1234"); };
    env.view = &view;
    UDatabaseManagement db(env);
    for (auto _ : state) {
        db.Read();
        // Handling an answer can send the next request, whose answers join the back of the queue;
        // the read is over when nothing is left.
        while (!answers.empty()) {
            db.handleAnswer(QString::fromLatin1(answers.front()), 0);
            answers.pop_front();
        }
        if (db.records().size() != 2000) {
            state.SkipWithError("the records were not read whole");
            return;
        }
    }
    state.counters["records"] = 2000;
}
BENCHMARK(BM_UsbRead2000Records)->MeasureProcessCPUTime();

void BM_RemoteEntries2000Records(benchmark::State& state) {
    const devsim::SimUsersFile file = twoThousand();
    // The joined chunks as the reply parser hands them over.
    QByteArray joined;
    for (const QByteArray& reply : file.remoteRead().mid(1)) {
        // Finds the third colon: in a:b:c:d it is at 5, and the text from 6 on is kept, with any
        // further colons in it. Each reply needs its three colons.
        const qsizetype c3 = reply.indexOf(':', reply.indexOf(':', reply.indexOf(':') + 1) + 1);
        joined += reply.mid(c3 + 1);
    }
    View view;
    UsersDatabaseEnv env;
    env.view = &view;
    UDatabaseManagement db(env);
    for (auto _ : state) {
        db.UploadRemoteDatabaseInfo(true, 52, 2000);
        db.UploadRemoteDatabaseData(true, joined);
        if (db.records().size() != 2000) {
            state.SkipWithError("the entries were not read whole");
            return;
        }
    }
}
BENCHMARK(BM_RemoteEntries2000Records)->MeasureProcessCPUTime();

QList<UserRow> twoThousandRows() {
    QList<UserRow> rows;
    const devsim::SimUsersFile file = twoThousand();
    for (auto it = file.records.cbegin(); it != file.records.cend(); ++it) {
        UserRow r;
        r.recordIndex = it.key();
        r.record = it.value();
        // Record 10 gets 1767260400, 600 above record 0; the ring counter below runs from 0 to 9
        // and starts again.
        r.record.validUntil = 1767259800 + it.key() * 60;
        r.record.ringCounter = std::uint32_t(it.key() % 10);
        r.record.ringStatus = 0;
        rows << r;
    }
    return rows;
}

void BM_GridFill2000Users(benchmark::State& state) {
    const QList<UserRow> rows = twoThousandRows();
    const std::unique_ptr<DataSet> set = buildNewDataSet();
    DataTable* table = set->table(QStringLiteral("Table1"));
    for (auto _ : state) {
        // Clearing is part of the measured time; without it the rows of the pass before would
        // still be in the table.
        table->clear();
        fillTable(*table, rows);
        if (table->rowCount() != 2000) {
            state.SkipWithError("the grid was not filled whole");
            return;
        }
    }
}
BENCHMARK(BM_GridFill2000Users)->MeasureProcessCPUTime();

void BM_CsvImport2000Users(benchmark::State& state) {
    // Built once before the loop, so only the import is timed, on text in the exporter's own form.
    const QByteArray file = exportCsv(twoThousandRows(), CsvForm::Schedulers);
    for (auto _ : state) {
        const CsvImport got = LoadFromFile(file, UsersDbModel{});
        if (got.rows.size() != 2000) {
            state.SkipWithError("the file was not imported whole");
            return;
        }
    }
    state.counters["bytes"] = double(file.size());
}
BENCHMARK(BM_CsvImport2000Users)->MeasureProcessCPUTime();

} // namespace

int main(int argc, char** argv) { return runQtBenchmarks<QCoreApplication>(argc, argv); }
