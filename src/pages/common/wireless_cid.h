#pragma once
// The Contact ID tables of the wireless panels (Velmora, Sokira, Tundel): the event texts and
// codes (CIDEventShow) and the rows of a Contact ID log (FillCIDdataTable). Logic only; the pages
// and the window show what these return.
#include "core/device_page_record.h"

class DataSet;

#include <QString>
#include <QStringList>

#include <optional>
#include <span>
#include <vector>

struct WirelessCidContext {
    int deviceCode = 6;    // 6 Velmora, 16 Sokira, 19 Tundel
    int layoutIndex = 0;
    QStringList codes;     // the editable table's codes by row (Sokira, Tundel)
};

struct CidEventShown {
    QString text;
    QString code;         // CIDcode
    QString description;  // CIDdescription
};

// The text, code and description of an event (the Velmora's event number; the Sokira's and
// Tundel's event index).
CidEventShown CIDEventShow(const WirelessCidContext& ctx, int event);

struct WirelessCidRow {
    int number = 0;       // 1-based position
    QString status;       // "SENT" / "NOT SENT" (Sokira, Tundel); empty for the Velmora
    QString event, zone, qualifier, date, code, description;
};

// The rows of the first `count` records (at most 256) of a log, oldest first, records without a
// date last; records with one timestamp fill adjacent rows in their stored order.
std::vector<WirelessCidRow> FillCIDdataTable(std::span<const ContactIdLogRecord> log, int count,
                                             const WirelessCidContext& ctx);

// The grid of log `list` (0-2: Table23, Table15, Table16) from the record's first `count` records;
// the codes of the editable Contact ID table (Table40) name the Sokira's and Tundel's events.
void fillWirelessCidTable(DataSet* ds, const DevicePageRecord& record, int list, int count);
