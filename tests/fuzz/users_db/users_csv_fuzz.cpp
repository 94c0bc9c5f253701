// Any bytes as a users CSV file, through both importers with the dual format on and off: no
// crash, no more entries than the maximum, every number taken is 4 to 14 characters of digits
// (a "+" first only with the dual format), names at most 15 bytes, relays 1 to 3, a ring status
// never above its counter; and what the record-protocol importer took exports and imports back
// the same.
#include "features/users_db/users_csv.h"

#include <cstdint>
#include <cstdlib>

namespace {

void check(const QList<users_db::UserRow>& rows, bool dual, int max) {
    if (rows.size() > max) std::abort();
    for (const users_db::UserRow& r : rows) {
        const QByteArray& p = r.record.phone;
        const QByteArray digits = p.startsWith('+') ? p.mid(1) : p;
        if (p.startsWith('+') && !dual) std::abort();
        if (digits.size() < 4 || p.size() > 14) std::abort();
        for (char c : digits)
            if (c < '0' || c > '9') std::abort();
        if (r.record.name.size() > 15) std::abort();
        if (r.record.relay < 1 || r.record.relay > 3) std::abort();
        if (r.record.ringCounter != 0xFFFFFFFFu && r.record.ringStatus != 0xFFFFFFFFu && r.record.ringStatus > r.record.ringCounter)
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    for (bool dual : {false, true}) {
        users_db::UsersDbModel model;
        model.dualFormat = dual;
        model.maxRecords = 50;
        const users_db::CsvImport got = users_db::LoadFromFile(bytes, model);
        check(got.rows, dual, model.maxRecords);
        if (!got.rows.isEmpty()) {
            const users_db::CsvImport again = users_db::LoadFromFile(users_db::exportCsv(got.rows, users_db::CsvForm::Schedulers), model);
            if (again.rows != got.rows) std::abort();
        }
        users_db::WholeFileModel whole;
        whole.base = model;
        whole.validFrom = dual;
        check(users_db::loadWholeFile(bytes, whole).rows, dual, model.maxRecords);
    }
    return 0;
}
