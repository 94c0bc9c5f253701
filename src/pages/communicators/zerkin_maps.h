#pragma once
// The two maps between Zerkin parameter items and the Zerkin MAIN structure: one row per old id
// (643) and per new key (626), each naming its field's offset and width. Both directions walk
// the same rows.
#include "pages/communicators/zerkin_blob.h"
#include "pages/communicators/zerkin_main.h"

#include <cstdint>
#include <span>

struct ZerkinMapRow {
    std::uint32_t id;      // old id or new key
    std::uint16_t offset;  // in CIDMsgObjZerkin_MAIN
    std::uint16_t width;
};

// The rows of a format (zerkin_blob::kOldFormat or kNewFormat), ids ascending.
std::span<const ZerkinMapRow> zerkinMapRows(int format);

// Items -> MAIN: every row whose id is in the list gets the item's data, at most the row's width.
// False (logged, nothing copied) when a row the list uses does not fit MAIN.
bool setParamToZerkinConfigStruct(const ParamList& list, int format, CIDMsgObjZerkin_MAIN& main);

// MAIN -> items: every item with a row takes the field's bytes over the smaller of its size and
// the width, becoming modified when one differs. Items without a row are left as they are;
// false (logged, nothing copied) as above.
bool setZerkinConfigStructToParams(ParamList& list, int format, const CIDMsgObjZerkin_MAIN& main);
