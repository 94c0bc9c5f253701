/*
 * Moves text fields and user bits between packed records and table cells, driven by one
 * RecordTable, so a new table needs a description and no new code. Both directions step through
 * the records by stride and cut text with the same limit, so a cell holds no more than its field
 * can store. fill replaces the table's rows; save changes only the described fields and leaves the
 * other record bytes alone. The caller's buffer must span count times stride bytes.
 */
#include "pages/communicators/communicator_grids.h"

#include "core/dataset/data_table.h"

#include <algorithm>
#include <cstring>

namespace comm_grids {

namespace {

// Width 16 with maxChars 0 gives 15; maxChars 20 still gives 15, which keeps room for the NUL.
int limit(const TextColumn& t) { return t.maxChars > 0 ? std::min<int>(t.maxChars, int(t.width) - 1) : int(t.width) - 1; }

std::uint32_t maskAt(const std::uint8_t* p) {
    std::uint32_t v = 0;
    // Copied bytewise because a mask offset need not be aligned for a 32-bit read.
    std::memcpy(&v, p, sizeof v);
    return v;
}

bool skipped(std::span<const char* const> skip, const char* column) {
    return std::any_of(skip.begin(), skip.end(), [column](const char* s) { return std::strcmp(s, column) == 0; });
}

} // namespace

void fill(DataTable& table, const RecordTable& shape, const std::uint8_t* records, bool withMask) {
    table.setRowCount(shape.count);
    for (int i = 0; i < shape.count; ++i) {
        const std::uint8_t* rec = records + std::size_t(i) * shape.stride;
        if (shape.numberColumn) table.setValue(i, QString::fromLatin1(shape.numberColumn), QString::number(i + 1));
        for (const TextColumn& t : shape.texts) {
            const auto* p = reinterpret_cast<const char*>(rec + t.offset);
            // strnlen stops at the field width, so a field filled without a NUL doesn't run into
            // the next one.
            const QString text = QString::fromLatin1(p, qsizetype(strnlen(p, t.width))).left(limit(t));
            table.setValue(i, QString::fromLatin1(t.column), text);
        }
        if (!shape.hasMask || !shape.userColumn) continue;
        const std::uint32_t mask = maskAt(rec + shape.maskOffset);
        for (int u = 1; u <= shape.userCount; ++u)
            table.setValue(i, shape.userColumn(u), withMask ? QVariant(bool(mask >> (u - 1) & 1u)) : QVariant());
    }
}

void save(const DataTable& table, const RecordTable& shape, std::uint8_t* records, bool withMask,
          std::span<const char* const> skip) {
    // With fewer rows than records, the remaining records stay as they were.
    const int rows = std::min(shape.count, table.rowCount());
    for (int i = 0; i < rows; ++i) {
        std::uint8_t* rec = records + std::size_t(i) * shape.stride;
        for (const TextColumn& t : shape.texts) {
            if (skipped(skip, t.column)) continue;
            const QByteArray b = table.value(i, QString::fromLatin1(t.column)).toString().toLatin1().left(limit(t));
            // Clearing the whole field first removes the tail of a longer old text and supplies
            // the NUL.
            std::memset(rec + t.offset, 0, t.width);
            std::memcpy(rec + t.offset, b.constData(), std::size_t(b.size()));
        }
        if (!shape.hasMask || !withMask || !shape.userColumn) continue;
        std::uint32_t mask = maskAt(rec + shape.maskOffset);
        for (int u = 1; u <= shape.userCount; ++u) {
            // User 1 is bit 0 and user 32 is bit 31, the last a mask can hold.
            const std::uint32_t bit = 1u << (u - 1);
            mask = table.isYes(i, table.columnIndex(shape.userColumn(u))) ? mask | bit : mask & ~bit;
        }
        std::memcpy(rec + shape.maskOffset, &mask, sizeof mask);
    }
}

} // namespace comm_grids
