// Dual SIM (main settings), the Plumet cloud service and the SIA IP settings (system): the
// hooks of what the control-map rows cannot say.
#include "pages/alarm_panels/talvane_sections.h"

#include "core/error_log.h"
#include "pages/alarm_panels/morvik_section_maps.h"
#include "pages/common/page_helpers.h"
#include "texts/text_tables.h"

#include <QDateTime>
#include <QRegularExpression>

#include <cstring>

namespace n = morvik_names;
namespace t = talvane_names;

namespace {

// The SIA key: 16 bytes after account and receiver (a 17-byte field).
constexpr std::size_t kSiaKey = 14;
constexpr std::size_t kSiaKeySize = 16;
// The Contact ID ping texts: 4, 2 and 3 characters after the ping flag, without NULs.
constexpr std::size_t kPingAt[3] = {32, 36, 38};
constexpr std::size_t kPingSize[3] = {4, 2, 3};

QString fixedText(const std::uint8_t* p, std::size_t size) {
    std::size_t len = 0;
    while (len < size && p[len]) ++len;
    return QString::fromLatin1(reinterpret_cast<const char*>(p), qsizetype(len));
}

QByteArray keyBytes(const ConfigStructureMAIN_Talvane& m) {
    const std::uint8_t* k = m.SiaIp + kSiaKey;
    return QByteArray(reinterpret_cast<const char*>(k), qsizetype(kSiaKeySize));
}

QString keyAsText(const QByteArray& key) {
    const qsizetype end = key.indexOf('\0');
    return QString::fromLatin1(end < 0 ? key : key.left(end));
}

// Text as typed or 32 hex digits into 16 bytes; empty when the hex digits do not make a key.
std::optional<QByteArray> keyFromBox(const QString& text, bool hex) {
    if (!hex) {
        QByteArray b = text.toLatin1().left(qsizetype(kSiaKeySize));
        b.resize(qsizetype(kSiaKeySize), '\0');
        return b;
    }
    static const QRegularExpression hexDigits(QStringLiteral("^([0-9A-Fa-f]{2}){0,16}$"));
    const QString h = text.trimmed();
    if (!hexDigits.match(h).hasMatch()) return std::nullopt;
    QByteArray b = QByteArray::fromHex(h.toLatin1());
    b.resize(qsizetype(kSiaKeySize), '\0');
    return b;
}

std::pair<int, bool> pcZoneNow() {
    const QDateTime now = QDateTime::currentDateTime();
    return {now.offsetFromUtc() / 3600, now.isDaylightTime()};
}

} // namespace

// ---- dual SIM ----

void TalvanePageSections::fillDualSimChoices() {
    const QStringList modes = {texts::translate("Disabled"), texts::translate("Automatic"), texts::translate("Manual")};
    const QStringList sims = {texts::translate("Primary SIM"), texts::translate("Secondary SIM"), texts::translate("No Change")};
    const QStringList mains = {QStringLiteral("SIM 1"), QStringLiteral("SIM 2")};
    if (c_.items(t::dualSimMode) != modes) c_.setItems(t::dualSimMode, modes);
    for (int i = 0; i < 6; ++i)
        if (c_.items(t::simChannel(i)) != sims) c_.setItems(t::simChannel(i), sims);
    if (c_.items(t::simCurrent) != sims) c_.setItems(t::simCurrent, sims);
    if (c_.items(t::mainSim) != mains) c_.setItems(t::mainSim, mains);
}

void TalvanePageSections::applyDualSimRules() {
    const int mode = c_.index(t::dualSimMode);
    for (int i = 0; i < 6; ++i) c_.setEnabled(t::simChannel(i), mode == 2);
    c_.setEnabled(t::simCurrent, mode == 2);
    c_.setEnabled(t::mainSim, mode > 0);
}

void TalvanePageSections::loadDualSim() {
    if (layout() < 4 || krastel()) return;
    // The main SIM is stored 1-based.
    const int stored = main_.DualSimBytes[2];
    if (stored < 1 || stored > 2)
        ErrorToFile(QStringLiteral("%1: no entry for the stored SIM %2; the first is selected").arg(t::mainSim).arg(stored));
    c_.setIndex(t::mainSim, stored >= 1 && stored <= 2 ? stored - 1 : 0);
    remember(t::mainSim);
    applyDualSimRules();
}

void TalvanePageSections::saveDualSim(bool currentChanged) {
    if (layout() < 4 || krastel()) return;
    // The current choice goes into the byte after it as well.
    if (currentChanged) main_.DualSimBytes[1] = main_.DualSimBytes[0];
    if (changed(t::mainSim) && c_.index(t::mainSim) >= 0) {
        main_.DualSimBytes[2] = std::uint8_t(c_.index(t::mainSim) + 1);
        remember(t::mainSim);
    }
}

// ---- Plumet ----

void TalvanePageSections::loadCloud() {
    if (layout() < 5 || krastel()) return;
    const auto [pcHours, pcDst] = pcTimeZone ? pcTimeZone() : pcZoneNow();
    const int stored = std::int8_t(main_.CloudByte);
    int shown = stored;
    if (layout() >= 14) {
        // In daylight saving time the zone shows an hour less and the box is ticked.
        if (pcDst) --shown;
        c_.setChecked(t::cloudDst, pcDst);
        const int index = shown + 12;
        if (index >= 0 && index < c_.items(n::cloudTimeZone).size()) c_.setIndex(n::cloudTimeZone, index);
        remember(n::cloudTimeZone);
        remember(t::cloudDst);
    }
    c_.setVisible(n::cloudSyncTz, stored != pcHours);
    // Before layout 8 the panel's cloud state follows its enable flag.
    if (layout() < 8 && !(env_.fileLoading && env_.fileLoading())) rec().CloudState = main_.Cloud[66];
}

void TalvanePageSections::saveCloud() {
    if (layout() < 14 || krastel() || !anyChanged({n::cloudTimeZone, t::cloudDst})) return;
    const int index = c_.index(n::cloudTimeZone);
    if (index < 0) return;
    main_.CloudByte = std::uint8_t(std::int8_t(index - 12 + (c_.checked(t::cloudDst) ? 1 : 0)));
    remember(n::cloudTimeZone);
    remember(t::cloudDst);
}

// ---- SIA IP ----

void TalvanePageSections::showSiaKey(bool hex) {
    // What the box holds now, read as it was shown, then shown the other way.
    const std::optional<QByteArray> key = keyFromBox(c_.text(t::siaKey), siaHexShown_);
    siaHexShown_ = hex;
    if (!key) return;
    c_.setText(t::siaKey, hex ? QString::fromLatin1(key->toHex().toUpper()) : keyAsText(*key));
    if (env_.setMaxLength) env_.setMaxLength(t::siaKey, hex ? 32 : 16);
}

void TalvanePageSections::applySiaRules() {
    // While encryption is on, the time stamp is on and locked.
    const bool encryption = c_.checked(t::siaEncryption);
    if (encryption) c_.setChecked(t::siaTimeStamp, true);
    c_.setEnabled(t::siaTimeStamp, !encryption);
}

void TalvanePageSections::loadSia() {
    if (layout() < 9 || (krastel() && layout() < 15)) return;
    siaHexShown_ = c_.checked(t::siaKeyHex);
    const QByteArray key = keyBytes(main_);
    c_.setText(t::siaKey, siaHexShown_ ? QString::fromLatin1(key.toHex().toUpper()) : keyAsText(key));
    if (env_.setMaxLength) env_.setMaxLength(t::siaKey, siaHexShown_ ? 32 : 16);
    for (int i = 0; i < 3; ++i) {
        c_.setText(t::siaPing(i), fixedText(main_.SiaIp + kPingAt[i], kPingSize[i]));
        if (env_.setMaxLength) env_.setMaxLength(t::siaPing(i), int(kPingSize[i]));
        remember(t::siaPing(i));
    }
    if (layout() >= 14) applySiaRules();
    remember(t::siaKey);
    remember(t::siaTimeStamp);
}

void TalvanePageSections::saveSia() {
    if (layout() < 9 || (krastel() && layout() < 15)) return;
    if (changed(t::siaKey)) {
        const std::optional<QByteArray> key = keyFromBox(c_.text(t::siaKey), siaHexShown_);
        if (!key) {
            c_.setText(t::siaKey, shown_.value(t::siaKey).text);
            refilled << t::siaKey;
        } else {
            std::memcpy(main_.SiaIp + kSiaKey, key->constData(), kSiaKeySize);
            main_.SiaIp[kSiaKey + kSiaKeySize] = 0;
            remember(t::siaKey);
        }
    }
    for (int i = 0; i < 3; ++i) {
        if (!changed(t::siaPing(i))) continue;
        const QByteArray text = c_.text(t::siaPing(i)).trimmed().toLatin1().left(qsizetype(kPingSize[i]));
        std::memset(main_.SiaIp + kPingAt[i], 0, kPingSize[i]);
        std::memcpy(main_.SiaIp + kPingAt[i], text.constData(), std::size_t(text.size()));
        remember(t::siaPing(i));
    }
}
