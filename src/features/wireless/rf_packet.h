#pragma once
// ParseRFpacket's first step: which wireless answer a line is, with its id and fields checked.
// A line holding more than one wireless marker is corrupted; an answer whose id is not eight hex
// digits, or that lacks the fields its form needs, is malformed. Both are dropped by the caller
// with an error-log line (`error`).
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace rf {

enum class RfPacketKind {
    None,         // no wireless marker
    Tamper,       // "RFTAMPER:" id
    Broadcast,    // "RFBRODCAST:" ...
    NodeInfo,     // "Nodeinfo:" id ":" payload
    ZoneStatus,   // "zstatus:" ...
    RfData,       // "RFDATA:" id ":" ...
    AddOk,        // "addrfnode:" / "addcustomnode:" id ":ok"
    AddError,     // "addrfnode:" id ":error:" code
    RemoveOk,     // "deleterfnode:" id ":ok"
    RemoveError,  // "deleterfnode:" id ":error"
    Corrupted,    // more than one marker
    Malformed,    // a marker, but not the form it needs
};

struct RfPacket {
    RfPacketKind kind = RfPacketKind::None;
    QString id;             // upper case
    QByteArray text;        // from the marker on, line end removed
    QByteArray payload;     // node information: after the id's ':'
    QStringList fields;     // RFDATA: the text split at ':' ("RFDATA", id, ...)
    int errorCode = -1;     // AddError: the code, -1 when it does not parse
    QString error;          // Corrupted / Malformed: the error-log line
};

RfPacket classifyRfPacket(const QByteArray& line);

// The box text of an enrolment error code ("Installation failed. Please try again." + ": " +
// the reason, or the first sentence alone for an unknown code). `translate` gives a text's
// active language. On the wireless panels 65531 is the keypad-limit box alone.
QString enrolmentErrorText(int code, bool wirelessPanel, QString (*translate)(const QString&));

} // namespace rf
