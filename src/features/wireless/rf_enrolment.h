#pragma once
// The checks before a wireless device is enrolled or removed: a valid id of a known kind that
// the tool may enrol, the radio module's age, and the keypad and repeater limits counted over
// the device's slot table.
#include "core/msg_icon.h"

#include <QString>
#include <QStringList>

#include <cstdint>

namespace rf {

struct EnrolmentInput {
    QString id;
    bool remove = false;
    std::uint8_t deviceCode = 0;
    QString rfMasterRevision{}; // "major.minor" of the radio module (Morvik and Velmora)
    QStringList slotIds{};      // the enrolled ids of the slot table ("" for empty slots)
    bool wirelessModeOff = false;  // Sokira and Tundel with the wireless mode off
};

enum class Refusal { None, Empty, ModeOff, InvalidId, FixedKind, OldRadioModule, KeypadLimit, RepeaterLimit };

struct EnrolmentCheck {
    Refusal refusal = Refusal::None;
    QString id;                 // upper case when valid
    QString text;               // the box (English default), empty: none
    QString title;
    MsgIcon icon = MsgIcon::None;
    bool abandoned = false;     // page state 19 is posted
};

EnrolmentCheck checkEnrolment(const EnrolmentInput& in);

} // namespace rf
