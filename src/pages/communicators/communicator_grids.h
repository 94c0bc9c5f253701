#pragma once
// The record tables of the communicator pages (events, zones, groups, data-link notifications)
// between a MAIN structure's fixed-width records and the data-set tables the grids show. One
// description per table says where each column's text or user bits lie in a record; the same
// two routines fill and save every table of Wendar and Yarlo.
#include <QString>

#include <cstddef>
#include <cstdint>
#include <span>

class DataTable;

namespace comm_grids {

// A text cell: the table column, the field's offset and width in the record, and the most
// characters it keeps (width less one when 0).
struct TextColumn {
    const char* column;
    std::size_t offset;
    std::size_t width;
    int maxChars = 0;
};

struct RecordTable {
    std::size_t stride = 0;               // bytes per record
    int count = 0;                         // records (= rows)
    const char* numberColumn = nullptr;    // row number 1..count, shown only (nullptr: none)
    std::span<const TextColumn> texts;     // text cells
    // The user mask: u32 at maskOffset, bits 0..userCount-1 in the columns userColumn(1..n).
    bool hasMask = false;
    std::size_t maskOffset = 0;
    int userCount = 0;
    QString (*userColumn)(int user) = nullptr;
};

// Rows from the records: the table gets `count` rows. `withMask` false leaves the user cells
// empty (a layout without the user columns).
void fill(DataTable& table, const RecordTable& shape, const std::uint8_t* records, bool withMask = true);
// The records from the rows: every text cell NUL-terminated and cut to its most characters
// (8-bit text; a character outside it becomes '?'); the user bits set or cleared, the mask's
// other bits kept. `withMask` false, or a text column in `skip`, keeps that part of the records.
void save(const DataTable& table, const RecordTable& shape, std::uint8_t* records, bool withMask = true,
          std::span<const char* const> skip = {});

} // namespace comm_grids
