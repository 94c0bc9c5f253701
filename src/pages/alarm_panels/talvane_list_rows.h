#pragma once
// The rows of the Talvane list grids that the main, management, monitoring-station and keypad
// sections fill: SMS notifications, Contact ID data messages, keypad user codes and iButton keys.
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

// One event of the SMS-notification table. Before layout 9 one column ("enabled"); from
// layout 9 ten user columns, "simultaneously" and "delivery report".
struct TalvaneNotificationRow {
    QString event;
    std::vector<bool> columns;
    bool operator==(const TalvaneNotificationRow&) const = default;
};

// One Contact ID data message: its event, its three-digit code (empty before layout 3, where the
// panel keeps no code table) and whether it is sent.
struct TalvaneCidRow {
    QString event;
    QString code;
    bool enabled = false;
    bool operator==(const TalvaneCidRow&) const = default;
};

// One keypad user code.
struct TalvaneCodeRow {
    QString label;                     // "Master Code", "User Code 2", ..
    QString name;                      // from layout 3
    QString code;
    int partition = 0;                 // before layout 3: 0 first, 1 second partition
    std::array<bool, 4> partitions{};  // from layout 3: the flags byte's bits 0..3
    bool operator==(const TalvaneCodeRow&) const = default;
};

// One iButton key.
struct TalvaneKeyRow {
    int number = 0;
    QString id;                        // 12 hex digits, last byte first; empty when not present
    QString name;
    std::array<bool, 4> partitions{};
    bool operator==(const TalvaneKeyRow&) const = default;
};
