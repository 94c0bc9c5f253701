/*
 * Decides whether a request to enrol or remove a wireless device may go ahead, through ordered
 * tests where the first failure ends the check. One result object travels through all of them, and
 * the id is put into it once it has proved valid and of a known kind. Some refusals carry a
 * message box, others only the reason. A removal leaves before the radio-module and limit tests,
 * so those bear on enrolment alone.
 */
#include "features/wireless/rf_enrolment.h"

#include "core/device_code.h"
#include "features/wireless/rf_kinds.h"

namespace rf {
namespace {

// The radio module refuses a kind it is too old for: with major 16, kind 03 needs minor 17,
// kind 0A minor 14, and kinds 09 and 0C are refused for minor 1-3 and 10-13.
bool radioModuleRefuses(const QString& revision, std::uint8_t kind) {
    // Text without two numeric parts, or with a major other than 16, refuses nothing. "16.12"
    // gives minor 12, which refuses kind 0A (12 < 14) and also 09 and 0C.
    const QStringList parts = revision.trimmed().split(QLatin1Char('.'));
    if (parts.size() < 2) return false;
    bool okMajor = false, okMinor = false;
    const int major = parts[0].toInt(&okMajor);
    const int minor = parts[1].toInt(&okMinor);
    if (!okMajor || !okMinor || major != 16) return false;
    if (kind == 0x03) return minor < 17;
    if (kind == 0x0A) return minor < 14;
    if (kind == 0x09 || kind == 0x0C) return (minor >= 1 && minor <= 3) || (minor >= 10 && minor <= 13);
    return false;
}

// Empty slots give no kind byte and so are not counted.
int countKinds(const QStringList& ids, bool (*match)(std::uint8_t)) {
    int n = 0;
    for (const QString& id : ids)
        if (const auto k = rfKindByte(id); k && match(*k)) ++n;
    return n;
}

// Works on a copy of the check, so an id already stored in it stays in the refusal.
EnrolmentCheck refuse(EnrolmentCheck c, Refusal why, const char* text, const char* title, MsgIcon icon) {
    c.refusal = why;
    c.text = QString::fromLatin1(text);
    c.title = QString::fromLatin1(title);
    c.icon = icon;
    return c;
}

} // namespace

EnrolmentCheck checkEnrolment(const EnrolmentInput& in) {
    EnrolmentCheck c;
    if (in.id.trimmed().isEmpty()) {
        c.refusal = Refusal::Empty;
        return c;
    }
    if (in.wirelessModeOff)
        return refuse(c, Refusal::ModeOff, "Wireless Mode is disabled.", "Information", MsgIcon::Information);
    // Trimmed first because normalizeRfId wants exactly eight characters and does not strip spaces
    // itself.
    const auto id = normalizeRfId(in.id.trimmed());
    const RfKind* kind = id ? rfKindOf(*id) : nullptr;
    if (!kind) {
        c.refusal = Refusal::InvalidId;
        return c;
    }
    c.id = *id;
    if (isFixedEnrolmentKind(kind->kind)) {
        c.refusal = Refusal::FixedKind;
        return c;
    }
    if (in.remove) return c;
    const bool radioChecked = in.deviceCode == devcode::Morvik || in.deviceCode == devcode::Velmora;
    if (radioChecked && radioModuleRefuses(in.rfMasterRevision, kind->kind)) {
        c = refuse(c, Refusal::OldRadioModule, "Nostig module do not support specified wireless device.", "Error",
                   MsgIcon::Error);
        c.abandoned = true;
        return c;
    }
    // The table is counted before the new device joins it: three keypads let a fourth in, four
    // refuse the next.
    if (isKeypadKind(kind->kind) && countKinds(in.slotIds, &isKeypadKind) >= kKeypadLimit)
        return refuse(c, Refusal::KeypadLimit, "Can not use more than 4 wireless keyboards for the same device.",
                      "Information", MsgIcon::Information);
    if (isRepeaterKind(kind->kind) && countKinds(in.slotIds, &isRepeaterKind) >= kRepeaterLimit)
        return refuse(c, Refusal::RepeaterLimit, "Can not use more than 4 wireless repeaters for the same device.",
                      "Information", MsgIcon::Information);
    return c;
}

} // namespace rf
