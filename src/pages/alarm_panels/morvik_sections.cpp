#include "pages/alarm_panels/morvik_sections.h"
#include "pages/common/page_helpers.h"

#include "core/error_log.h"
#include "core/helpers/device_text.h"

#include <cstring>
#include <exception>

namespace n = morvik_names;
using namespace morvik_tables;

namespace {

std::uint8_t* bytes(ConfigStructureMAIN_Morvik& m) { return reinterpret_cast<std::uint8_t*>(&m); }

QStringList hourChoices() {
    QStringList l;
    for (int h = 0; h < 24; ++h) l << QStringLiteral("%1:00").arg(h, 2, 10, QLatin1Char('0'));
    return l;
}

QStringList timeZoneChoices() {
    QStringList l;
    for (int h = -12; h <= 12; ++h) l << (h < 0 ? QStringLiteral("UTC%1").arg(h) : QStringLiteral("UTC+%1").arg(h));
    return l;
}

// Channel choices of the monitoring station from layout 9.
QStringList channelChoices(int layout, bool first) {
    QStringList l = {QStringLiteral("IP Server"), QStringLiteral("Voice Calls"), QStringLiteral("RS485"),
                     QStringLiteral("CSD")};
    if (layout == 13 || layout >= 15) l << QStringLiteral("SMS");
    if (!first) l << QStringLiteral("N/A");
    return l;
}

// The SMS notification rows by bit and the Contact ID rows with their data-message bits.
constexpr int kNotificationRows = 14;
constexpr int kCidBits[11] = {2, 3, 5, 1, 0, 4, 6, 7, 8, 9, 10};

} // namespace

MorvikPageSections::MorvikPageSections(ConfigStructureMAIN_Morvik& main, ControlAccess& controls, MorvikGrids& grids,
                                       MorvikSectionEnv env, std::function<DevicePageRecord&()> shownRecord)
    : main_(main), c_(controls), grids_(grids), env_(std::move(env)), shownRecord_(std::move(shownRecord)) {}

BindContext MorvikPageSections::bind() const {
    BindContext b;
    b.where.layout = rec().LayoutIndex;
    b.where.audio = rec().AudioVariant != 0;
    b.where.featureLevel = rec().FeatureLevel;
    b.unicodeBase = rec().UnicodeBase ? rec().UnicodeBase : 1040;
    b.nationalFormat = env_.nationalFormat && env_.nationalFormat();
    return b;
}

TableContext MorvikPageSections::tables() const {
    return TableContext{rec().LayoutIndex, rec().UnicodeBase ? rec().UnicodeBase : 1040};
}

void MorvikPageSections::load(MorvikSection s) {
    const BindContext b = bind();
    applyVisibility(morvikSectionMap(s), c_, b.where);
    loadRows(morvikSectionMap(s), bytes(main_), c_, b);
}

void MorvikPageSections::save(MorvikSection s) {
    refilled << saveRows(morvikSectionMap(s), bytes(main_), c_, bind());
}

void MorvikPageSections::loadAll(bool withWireless) {
    runSection("SecMorvik_MainSettings", [this] { SecMorvik_MainSettings(); });
    runSection("SecMorvik_Management", [this] { SecMorvik_Management(); });
    runSection("SecMorvik_ZonesOnBoard", [this] { SecMorvik_ZonesOnBoard(); });
    runSection("SecMorvik_ZonesBelvun", [this] { SecMorvik_ZonesBelvun(); });
    runSection("SecMorvik_ZonesWireless", [this] { SecMorvik_ZonesWireless(); });
    runSection("SecMorvik_ZonesKeyboards", [this] { SecMorvik_ZonesKeyboards(); });
    runSection("SecMorvik_ZonesVirtual", [this] { SecMorvik_ZonesVirtual(); });
    runSection("SecMorvik_OutputsOnBoard", [this] { SecMorvik_OutputsOnBoard(); });
    runSection("SecMorvik_OutputsBelvun", [this] { SecMorvik_OutputsBelvun(); });
    runSection("SecMorvik_OutputsWireless", [this] { SecMorvik_OutputsWireless(); });
    runSection("SecMorvik_MSSettings", [this] { SecMorvik_MSSettings(); });
    runSection("SecMorvik_Keyboards", [this] { SecMorvik_Keyboards(); });
    runSection("SecMorvik_Keyfobs", [this] { SecMorvik_Keyfobs(); });
    runSection("SecMorvik_System", [this] { SecMorvik_System(); });
    runSection("SecMorvik_Plumet", [this] { SecMorvik_Plumet(); });
    if (withWireless) runSection("SecMorvik_Wireless", [this] { SecMorvik_Wireless(); });
    runSection("SecMorvik_Control", [this] { SecMorvik_Control(); });
}

void MorvikPageSections::saveAll() {
    refilled.clear();
    grids_.commitEdits();
    runSection("SecMorvik_MainSettingsSAVE", [this] { SecMorvik_MainSettingsSAVE(); });
    runSection("SecMorvik_ManagementSAVE", [this] { SecMorvik_ManagementSAVE(); });
    runSection("SecMorvik_ZonesOnBoardSAVE", [this] { SecMorvik_ZonesOnBoardSAVE(); });
    runSection("SecMorvik_ZonesBelvunSAVE", [this] { SecMorvik_ZonesBelvunSAVE(); });
    runSection("SecMorvik_ZonesWirelessSAVE", [this] { SecMorvik_ZonesWirelessSAVE(); });
    runSection("SecMorvik_ZonesKeyboardsSAVE", [this] { SecMorvik_ZonesKeyboardsSAVE(); });
    runSection("SecMorvik_ZonesVirtualSAVE", [this] { SecMorvik_ZonesVirtualSAVE(); });
    runSection("SecMorvik_OutputsOnBoardSAVE", [this] { SecMorvik_OutputsOnBoardSAVE(); });
    runSection("SecMorvik_OutputsBelvunSAVE", [this] { SecMorvik_OutputsBelvunSAVE(); });
    runSection("SecMorvik_OutputsWirelessSAVE", [this] { SecMorvik_OutputsWirelessSAVE(); });
    runSection("SecMorvik_MSSettingsSAVE", [this] { SecMorvik_MSSettingsSAVE(); });
    runSection("SecMorvik_ControlSAVE", [this] { SecMorvik_ControlSAVE(); });
    runSection("SecMorvik_WirelessSAVE", [this] { SecMorvik_WirelessSAVE(); });
    runSection("SecMorvik_KeyboardsSAVE", [this] { SecMorvik_KeyboardsSAVE(); });
    runSection("SecMorvik_KeyfobsSAVE", [this] { SecMorvik_KeyfobsSAVE(); });
    runSection("SecMorvik_SystemSAVE", [this] { SecMorvik_SystemSAVE(); });
    runSection("SecMorvik_PlumetSAVE", [this] { SecMorvik_PlumetSAVE(); });
}

void MorvikPageSections::refreshWirelessList() {
    QStringList ids;
    for (const MorvikWirelessDevice& d : main_.WirelessDevices)
        if (QString id = wirelessId(d); !id.isEmpty()) ids << id;
    grids_.setWirelessIds(ids);
}

void MorvikPageSections::refreshSectionDisplay() {
    applyLayoutVisibility(morvikTabVisibility(), rec().LayoutIndex, c_, env_.showTab);
}

// ---- partitions ----

QStringList MorvikPageSections::partitionTexts() const {
    const int layout = rec().LayoutIndex;
    if (layout < 4) return {};
    if (layout < 8) return {QStringLiteral("Partition 1"), QStringLiteral("Partition 2")};
    QStringList names;
    for (int i = 0; i < 2; ++i) {
        std::size_t len = 0;
        while (len < 16 && main_.PartitionNames[i][len]) ++len;
        QString t = ZoneNameUnicode(std::string_view(reinterpret_cast<const char*>(main_.PartitionNames[i]), len),
                                    rec().UnicodeBase ? rec().UnicodeBase : 1040);
        if (t.isEmpty() || t == QLatin1String(" ")) t = QStringLiteral("PART%1").arg(i);
        names << t;
    }
    return names;
}

void MorvikPageSections::fillPartitionChoices() {
    const QStringList names = partitionTexts();
    for (int i = 0; i < 5; ++i) {
        c_.setItems(n::userPartition(i), names);
        c_.setItems(n::iButtonPartition(i), names);
    }
    for (int k = 0; k < 4; ++k) c_.setItems(n::keypadPartition(k), names);
    grids_.setPartitionChoices(names);
}

// ---- main settings ----

void MorvikPageSections::SecMorvik_MainSettings() {
    DevicePageRecord& r = rec();
    const bool fromFile = env_.fileLoading && env_.fileLoading();
    if (env_.headerFirmware)
        env_.headerFirmware(QString::fromLatin1(fieldText(r.FwVersionText).data(), int(fieldText(r.FwVersionText).size())));
    if (!fromFile) r.UnicodeBase = 1040;
    fillPartitionChoices();
    load(MorvikSection::MainSettings);
    if (!fromFile && env_.usbPageShown && env_.usbPageShown() && env_.setFirstPassHID)
        env_.setFirstPassHID(c_.text(n::configPassword));
    loadSmsLanguage();
    loadPeriodicTest();
    const bool partitions = r.LayoutIndex >= 7;
    c_.setText(n::partitionsGroup, partitions ? QStringLiteral("Partitions") : QStringLiteral("Exit Delay Settings"));
    c_.setText(n::armDisarmAll, partitions ? QStringLiteral("Send Arm/Disarm SMS to All selected Users simultaneously")
                                           : QStringLiteral("Send Arm/Disarm SMS to User1"));
    if (r.LayoutIndex >= 15) {
        std::vector<bool> bits;
        for (int b = 0; b < kNotificationRows; ++b) bits.push_back((main_.UserMessageEvents >> b) & 1u);
        grids_.setNotificationBits(bits);
    }
}

void MorvikPageSections::SecMorvik_MainSettingsSAVE() {
    DevicePageRecord& r = rec();
    save(MorvikSection::MainSettings);
    setFieldText(r.TypedPassword, c_.text(n::configPassword).toStdString());
    const int lang = c_.index(n::smsLanguage);
    main_.SmsLanguage = std::uint8_t(lang < 0 ? 0 : lang);
    savePeriodicTest();
    if (r.LayoutIndex >= 15) {
        const std::vector<bool> bits = grids_.notificationBits();
        for (int b = 0; b < kNotificationRows && b < int(bits.size()); ++b) {
            if (bits[std::size_t(b)]) main_.UserMessageEvents |= 1u << b;
            else main_.UserMessageEvents &= ~(1u << b);
        }
    }
    saveSetupState();
}

void MorvikPageSections::saveSetupState() {
    const QString sms = c_.text(n::smsPassword);
    if (!sms.isEmpty() && env_.factorySmsPasswords.contains(sms)) {
        std::memset(main_.Users[0].PhoneNumber, 0, sizeof(main_.Users[0].PhoneNumber));
        main_.Users[0].PhoneNumber[0] = '#';
        c_.setText(n::userNumber(0), QString());
        main_.SetupState = 1;
    } else {
        main_.SetupState = c_.text(n::userNumber(0)).trimmed().isEmpty() ? 2 : 3;
    }
}

void MorvikPageSections::loadSmsLanguage() {
    DevicePageRecord& r = rec();
    if (env_.fileLoading && env_.fileLoading()) return;
    setFieldText(r.SmsLanguageList, r.LayoutIndex > 2 ? ":lt,ru,en,ee,lv,cz,sk" : ":lt,ru,en,ee,lv,de,sk");
    const QString list = QString::fromLatin1(fieldText(r.SmsLanguageList).data(), int(fieldText(r.SmsLanguageList).size()));
    const QStringList items = list.mid(list.indexOf(QLatin1Char(':')) + 1).split(QLatin1Char(','), Qt::SkipEmptyParts);
    c_.setItems(n::smsLanguage, items);
    c_.setIndex(n::smsLanguage, main_.SmsLanguage < items.size() ? main_.SmsLanguage : 0);
}

void MorvikPageSections::loadPeriodicTest() {
    const int days = main_.TestPeriodDays, hours = main_.TestPeriodHours;
    c_.setVisible(n::testMinutes, false);
    c_.setVisible(n::testMinutesChoice, false);
    c_.setChecked(n::testDisabled, days == 0 && hours == 0);
    c_.setChecked(n::testHourly, days == 0 && hours != 0);
    c_.setChecked(n::testDaily, days != 0);
    c_.setText(n::testHours, QString::number(hours >= 1 && hours <= 23 ? hours : 11));
    c_.setText(n::testDays, QString::number(days >= 1 && days <= 125 ? days : 1));
    if (c_.items(n::testHour).size() != 24) c_.setItems(n::testHour, hourChoices());
    c_.setIndex(n::testHour, hours < 24 ? hours : 11);
}

void MorvikPageSections::savePeriodicTest() {
    if (c_.checked(n::testDisabled)) {
        main_.TestPeriodDays = 0;
        main_.TestPeriodHours = 0;
    } else if (c_.checked(n::testHourly)) {
        const auto h = parseDecimal(c_.text(n::testHours));
        if (h && *h >= 1 && *h <= 23) {
            main_.TestPeriodDays = 0;
            main_.TestPeriodHours = std::uint8_t(*h);
        } else {
            loadPeriodicTest();
            refilled << n::testHours;
        }
    } else if (c_.checked(n::testDaily)) {
        const auto d = parseDecimal(c_.text(n::testDays));
        if (d && *d >= 1 && *d <= 125) {
            main_.TestPeriodDays = std::uint8_t(*d);
            main_.TestPeriodHours = std::uint8_t(std::max(0, c_.index(n::testHour)));
        } else {
            loadPeriodicTest();
            refilled << n::testDays;
        }
    }
}

// ---- management ----

void MorvikPageSections::refreshOutputChoices() {
    NameList77 outputs;
    const QStringList list = outputList(main_, onBoardOutputCount());
    for (std::size_t i = 0; i < outputs.size() && i < std::size_t(list.size()); ++i) outputs[i] = list[qsizetype(i)];
    const QStringList before = c_.items(n::gsmLossOutput);
    QString shown = c_.text(n::gsmLossOutput);
    const QStringList now = outputChoices(outputs).gsmLossOutput;
    for (const QString& name : before)
        if (!now.contains(name)) shown = choiceAfterFree(shown, name, QStringLiteral("N/A"));
    c_.setItems(n::gsmLossOutput, now);
    if (now.contains(shown)) c_.setText(n::gsmLossOutput, shown);
}

void MorvikPageSections::SecMorvik_Management() {
    refreshOutputChoices();
    load(MorvikSection::Management);
    for (int k = 0; k < 5; ++k) c_.setEnabled(n::iButtonRemove(k), !c_.text(n::iButton(k)).isEmpty());
}

void MorvikPageSections::SecMorvik_ManagementSAVE() { save(MorvikSection::Management); }

// ---- zones ----

int MorvikPageSections::onBoardZoneCount() const { return main_.AtzMode == 2 ? 12 : 6; }

int MorvikPageSections::onBoardOutputCount() const {
    if (rec().LayoutIndex == 0) return 12;
    return main_.OnBoardOutputCount == 12 ? 12 : 4;
}

void MorvikPageSections::loadConnectionZone() {
    const bool atz = main_.AtzMode == 2;
    if (atz) {
        c_.setItems(n::connectionZoneType, {QStringLiteral("Type4"), QStringLiteral("Type5")});
        c_.setIndex(n::connectionZoneType, main_.ConnTypeWithAtz != 0 ? 1 : 0);
    } else {
        c_.setItems(n::connectionZoneType, {QStringLiteral("Type1"), QStringLiteral("Type2"), QStringLiteral("Type3")});
        const int v = main_.ConnTypeWithoutAtz;
        c_.setIndex(n::connectionZoneType, v == 2 ? 2 : v == 1 ? 1 : 0);
    }
}

void MorvikPageSections::saveConnectionZone() {
    const int i = c_.index(n::connectionZoneType);
    if (i < 0) return;
    // The choice lists the types of the ATZ state it was built for.
    const bool builtForAtz = c_.items(n::connectionZoneType).size() == 2;
    if (builtForAtz) main_.ConnTypeWithAtz = std::uint8_t(i);
    else main_.ConnTypeWithoutAtz = std::uint8_t(i);
}

void MorvikPageSections::loadArmDisarmZone() {
    QStringList items = {QStringLiteral("N/A")};
    const int count = onBoardZoneCount();
    for (int z = 1; z <= count; ++z) items << QStringLiteral("Z%1").arg(z);
    c_.setItems(n::armDisarmZone, items);
    const int v = main_.ArmDisarmZone;
    c_.setIndex(n::armDisarmZone, v == 255 || v + 1 >= items.size() ? 0 : v + 1);
}

void MorvikPageSections::saveArmDisarmZone() {
    const QString t = c_.text(n::armDisarmZone);
    const auto z = t.startsWith(QLatin1Char('Z')) ? parseDecimal(t.mid(1)) : std::nullopt;
    main_.ArmDisarmZone = z && *z >= 1 && *z <= 12 ? std::uint8_t(*z - 1) : 255;
}

void MorvikPageSections::SecMorvik_ZonesOnBoard() {
    load(MorvikSection::ZonesOnBoard);
    loadConnectionZone();
    loadArmDisarmZone();
    grids_.setZones(ZoneTable::OnBoard, 0, zoneRows(main_, ZoneTable::OnBoard, onBoardZoneCount(), tables()));
}

void MorvikPageSections::SecMorvik_ZonesOnBoardSAVE() {
    saveConnectionZone();
    save(MorvikSection::ZonesOnBoard);
    saveArmDisarmZone();
    saveZoneRows(main_, grids_.zones(ZoneTable::OnBoard, 0), tables());
}

void MorvikPageSections::SecMorvik_ZonesBelvun() {
    if (rec().LayoutIndex < 6) return;
    c_.setItems(n::moduleConnectionZoneType, {QStringLiteral("Type1"), QStringLiteral("Type2"), QStringLiteral("Type3")});
    load(MorvikSection::ZonesBelvun);
    loadModuleTable(ModulePart::Zones);
}

void MorvikPageSections::SecMorvik_ZonesBelvunSAVE() {
    if (rec().LayoutIndex < 6) return;
    save(MorvikSection::ZonesBelvun);
    saveModuleTable(ModulePart::Zones);
}

// ---- the expansion module's tables and its inactive inputs ----

void MorvikPageSections::loadModuleTable(ModulePart part) {
    if (part == ModulePart::Zones)
        grids_.setZones(ZoneTable::Module, 0, zoneRows(main_, ZoneTable::Module, 0, tables()));
    else
        grids_.setOutputs(OutputTable::Module, outputRows(main_, OutputTable::Module, 0, tables()));
    loadModuleChoices(part);
}

void MorvikPageSections::saveModuleTable(ModulePart part) {
    if (part == ModulePart::Zones)
        saveZoneRows(main_, grids_.zones(ZoneTable::Module, 0), tables());
    else
        saveOutputRows(main_, grids_.outputs(OutputTable::Module), tables());
}

void MorvikPageSections::loadModuleChoices(ModulePart part) {
    const n::ModuleControls names = n::moduleControls(part == ModulePart::Outputs);
    c_.setItems(names.entries, moduleEntries(main_, part));
    c_.setItems(names.inactive, moduleInactiveInputs(main_, part));
    c_.setEnabled(names.removeAll, !c_.items(names.entries).isEmpty());
    c_.setEnabled(names.restore, !c_.items(names.inactive).isEmpty());
}

// Runs a change of the module's records between saving the table's edits and rebuilding it.
template <typename Change>
auto MorvikPageSections::changeModule(ModulePart part, Change&& change) {
    saveModuleTable(part);
    const auto result = change();
    loadModuleTable(part);
    return result;
}

bool MorvikPageSections::removeModuleEntry(ModulePart part, const QString& entry) {
    return changeModule(part, [&] { return freeModuleEntry(main_, part, entry); });
}

int MorvikPageSections::removeModuleEntries(ModulePart part) {
    return changeModule(part, [&] { return freeModuleEntries(main_, part); });
}

std::optional<int> MorvikPageSections::restoreModuleInput(ModulePart part, const QString& input) {
    return changeModule(part, [&] { return morvik_tables::restoreModuleInput(main_, part, input); });
}

void MorvikPageSections::SecMorvik_ZonesWireless() {
    if (rec().LayoutIndex < 1) return;
    grids_.setZones(ZoneTable::Wireless, 0, zoneRows(main_, ZoneTable::Wireless, 0, tables()));
}

void MorvikPageSections::SecMorvik_ZonesKeyboards() {
    if (rec().LayoutIndex < 4) return;
    for (int k = 0; k < 4; ++k) grids_.setZones(ZoneTable::Keypad, k, zoneRows(main_, ZoneTable::Keypad, k, tables()));
}

void MorvikPageSections::SecMorvik_ZonesKeyboardsSAVE() {
    if (rec().LayoutIndex < 4) return;
    for (int k = 0; k < 4; ++k) saveZoneRows(main_, grids_.zones(ZoneTable::Keypad, k), tables());
}

void MorvikPageSections::SecMorvik_ZonesVirtual() {
    if (rec().LayoutIndex < 7) return;
    grids_.setZones(ZoneTable::Virtual, 0, zoneRows(main_, ZoneTable::Virtual, 0, tables()));
}

void MorvikPageSections::SecMorvik_ZonesVirtualSAVE() {
    if (rec().LayoutIndex < 7) return;
    saveZoneRows(main_, grids_.zones(ZoneTable::Virtual, 0), tables());
}

void MorvikPageSections::atzChanged(bool on) {
    saveZoneRows(main_, grids_.zones(ZoneTable::OnBoard, 0), tables());
    saveConnectionZone();
    main_.AtzMode = on ? 2 : 1;
    loadConnectionZone();
    loadArmDisarmZone();
    grids_.setZones(ZoneTable::OnBoard, 0, zoneRows(main_, ZoneTable::OnBoard, onBoardZoneCount(), tables()));
}

void MorvikPageSections::nerakoChanged(bool on) {
    if (rec().LayoutIndex == 0) return;
    saveOutputRows(main_, grids_.outputs(OutputTable::OnBoard), tables());
    main_.OnBoardOutputCount = on ? 12 : 4;
    grids_.setOutputs(OutputTable::OnBoard, outputRows(main_, OutputTable::OnBoard, onBoardOutputCount(), tables()));
}

std::optional<int> MorvikPageSections::createVirtualZone() {
    // The table's edits are kept: save them before the new row is added.
    SecMorvik_ZonesVirtualSAVE();
    const auto zone = morvik_tables::createVirtualZone(main_);
    if (zone) SecMorvik_ZonesVirtual();
    return zone;
}

void MorvikPageSections::removeSelectedVirtualZones() {
    const auto rows = grids_.zones(ZoneTable::Virtual, 0);
    saveZoneRows(main_, rows, tables());
    removeSelectedZones(main_, rows);
    SecMorvik_ZonesVirtual();
}

void MorvikPageSections::removeSelectedKeypadZones(int keypad) {
    const auto rows = grids_.zones(ZoneTable::Keypad, keypad);
    saveZoneRows(main_, rows, tables());
    removeSelectedZones(main_, rows);
    grids_.setZones(ZoneTable::Keypad, keypad, zoneRows(main_, ZoneTable::Keypad, keypad, tables()));
}

// ---- outputs ----

void MorvikPageSections::SecMorvik_OutputsOnBoard() {
    load(MorvikSection::OutputsOnBoard);
    c_.setEnabled(n::usingNerako, rec().LayoutIndex != 0);
    grids_.setOutputs(OutputTable::OnBoard, outputRows(main_, OutputTable::OnBoard, onBoardOutputCount(), tables()));
}

void MorvikPageSections::SecMorvik_OutputsOnBoardSAVE() {
    save(MorvikSection::OutputsOnBoard);
    saveOutputRows(main_, grids_.outputs(OutputTable::OnBoard), tables());
}

void MorvikPageSections::SecMorvik_OutputsBelvun() {
    if (rec().LayoutIndex < 6) return;
    loadModuleTable(ModulePart::Outputs);
}

void MorvikPageSections::SecMorvik_OutputsBelvunSAVE() {
    if (rec().LayoutIndex < 6) return;
    saveModuleTable(ModulePart::Outputs);
}

void MorvikPageSections::SecMorvik_OutputsWireless() {
    if (rec().LayoutIndex < 1) return;
    grids_.setOutputs(OutputTable::Wireless, outputRows(main_, OutputTable::Wireless, 0, tables()));
}

// ---- monitoring station ----

void MorvikPageSections::loadChannels() {
    const int layout = rec().LayoutIndex;
    if (layout < 9) return;
    for (int i = 0; i < 5; ++i) {
        const QStringList items = channelChoices(layout, i == 0);
        c_.setItems(n::channel(i), items);
        const int real = int(items.size()) - (i == 0 ? 0 : 1);  // entries other than "N/A"
        const int v = main_.ChannelOrder[i];
        c_.setIndex(n::channel(i), v < real ? v : (i == 0 ? 0 : int(items.size()) - 1));
        c_.setEnabled(n::channel(i), true);
    }
    for (int i = 1; i < 4; ++i)
        if (c_.text(n::channel(i)) == QLatin1String("N/A")) {
            c_.setText(n::channel(i + 1), QStringLiteral("N/A"));
            c_.setEnabled(n::channel(i + 1), false);
        }
}

void MorvikPageSections::saveChannels() {
    const int layout = rec().LayoutIndex;
    if (layout < 9) return;
    const int none = layout == 13 || layout >= 15 ? 5 : 4;
    for (int i = 0; i < 5; ++i) {
        const QStringList real = channelChoices(layout, true);
        const int v = int(real.indexOf(c_.text(n::channel(i))));
        main_.ChannelOrder[i] = std::uint8_t(v >= 0 ? v : (i == 0 ? 0 : none));
    }
}

void MorvikPageSections::SecMorvik_MSSettings() {
    DevicePageRecord& r = rec();
    load(MorvikSection::MSSettings);
    loadChannels();
    if (r.LayoutIndex >= 15) {
        std::vector<bool> bits;
        for (int b : kCidBits) bits.push_back((main_.DataMessageEvents >> b) & 1u);
        grids_.setCidBits(bits);
    }
    if (!(env_.fileLoading && env_.fileLoading())) r.MsState = main_.MsMode ? 1 : 0;
}

void MorvikPageSections::SecMorvik_MSSettingsSAVE() {
    DevicePageRecord& r = rec();
    save(MorvikSection::MSSettings);
    saveChannels();
    if (r.LayoutIndex >= 15) {
        const std::vector<bool> bits = grids_.cidBits();
        for (std::size_t i = 0; i < bits.size() && i < std::size(kCidBits); ++i) {
            if (bits[i]) main_.DataMessageEvents |= 1u << kCidBits[i];
            else main_.DataMessageEvents &= ~(1u << kCidBits[i]);
        }
    }
    if (!(env_.fileLoading && env_.fileLoading())) {
        if (!c_.checked(n::msMode)) r.MsState = 0;
        else if (r.MsState == 0) r.MsState = 1;
    }
}

// ---- keypads ----

void MorvikPageSections::SecMorvik_Keyboards() {
    const int layout = rec().LayoutIndex;
    if (layout < 4) return;
    const int codes = layout < 12 || layout == 14 ? 10 : 30;
    QStringList users = {QStringLiteral("N/A")};
    for (int i = 1; i <= codes; ++i) users << QStringLiteral("User Code %1").arg(i);
    c_.setItems(n::duressUser, users);
    c_.setItems(n::sgsUser, users);
    load(MorvikSection::Keyboards);
    std::vector<MorvikGrids::UserCode> rows;
    for (int i = 0; i < codes; ++i) {
        const MorvikUserCode& u = main_.UserCodes[i];
        std::size_t len = 0;
        while (len < 5 && u.Code[len]) ++len;
        rows.push_back({QString::fromLatin1(reinterpret_cast<const char*>(u.Code), int(len)), u.Partition == 1 ? 1 : 0});
    }
    grids_.setUserCodes(rows);
}

void MorvikPageSections::SecMorvik_KeyboardsSAVE() {
    const int layout = rec().LayoutIndex;
    if (layout < 4) return;
    save(MorvikSection::Keyboards);
    const auto rows = grids_.userCodes();
    for (std::size_t i = 0; i < rows.size() && i < 30; ++i) {
        MorvikUserCode& u = main_.UserCodes[i];
        std::memset(u.Code, 0, sizeof(u.Code));
        const QByteArray b = rows[i].code.toLatin1().left(4);
        std::memcpy(u.Code, b.constData(), std::size_t(b.size()));
        u.Partition = rows[i].partition == 1 ? 1 : 0;
    }
}

// ---- system ----

void MorvikPageSections::SecMorvik_System() {
    DevicePageRecord& r = rec();
    const QStringList protocols = {QStringLiteral("Raroru IP Protocol"), QStringLiteral("Drumel IP Protocol")};
    for (int i = 0; i < 3; ++i)
        if (c_.items(n::ipProtocol(i)) != protocols) c_.setItems(n::ipProtocol(i), protocols);
    load(MorvikSection::System);
    if (!(env_.fileLoading && env_.fileLoading()) && r.MsState != 0) r.MsState = main_.Protocol == 0 ? 2 : 3;
}

void MorvikPageSections::SecMorvik_SystemSAVE() {
    DevicePageRecord& r = rec();
    serverRestartNotice = false;
    save(MorvikSection::System);
    if (env_.fileLoading && env_.fileLoading()) return;
    const bool tcp = main_.Protocol == 0;
    if (tcp && r.MsState == 3) {
        r.MsState = 2;
        serverRestartNotice = r.LayoutIndex < 16;
    } else if (!tcp && r.MsState == 2) {
        r.MsState = 3;
        serverRestartNotice = r.LayoutIndex < 16;
    } else if (r.MsState == 1) {
        r.MsState = tcp ? 2 : 3;
    }
}

// ---- cloud service ----

void MorvikPageSections::SecMorvik_Plumet() {
    DevicePageRecord& r = rec();
    if (c_.items(n::cloudTimeZone).size() != 25) c_.setItems(n::cloudTimeZone, timeZoneChoices());
    load(MorvikSection::Plumet);
    const int layout = r.LayoutIndex;
    const bool withZone = layout == 13 || layout == 14 || layout == 16;
    c_.setVisible(n::cloudSyncTz, withZone && env_.validateGmtByPc && !env_.validateGmtByPc(main_.TimeZone));
    const bool on = c_.checked(n::cloudEnabled);
    for (const QString& name : {n::cloudPing, n::cloudTimeZone, n::cloudServer, n::cloudPort, n::cloudId, n::cloudGetId})
        c_.setEnabled(name, on);
    r.CloudState = 0;
    if ((layout == 13 || layout == 14) && !(env_.fileLoading && env_.fileLoading())) r.CloudState = main_.CloudEnabled;
}

void MorvikPageSections::SecMorvik_PlumetSAVE() {
    DevicePageRecord& r = rec();
    cloudNotice = false;
    save(MorvikSection::Plumet);
    const int layout = r.LayoutIndex;
    const bool hasCloud = layout == 11 || layout == 13 || layout == 14 || layout == 16;
    if (hasCloud && !c_.checked(n::cloudEnabled) && r.CloudState && layout < 17) cloudNotice = true;
}

// ---- wireless ----

void MorvikPageSections::SecMorvik_Wireless() {
    load(MorvikSection::Wireless);
    refreshWirelessList();
    grids_.setSensorSettings(motionSensorRows(main_), smokeSensorRows(main_, rec().LayoutIndex));
}

void MorvikPageSections::reloadWirelessTables() {
    if (rec().LayoutIndex >= 7) {
        std::vector<ZoneRow> rows = grids_.zones(ZoneTable::Virtual, 0);
        std::erase_if(rows, [this](const ZoneRow& r) {
            return r.zone < 1 || r.zone > kZones || main_.Zones[r.zone - 1].ModuleKind != KindVirtual;
        });
        saveZoneRows(main_, rows, tables());
        SecMorvik_ZonesVirtual();
    }
    SecMorvik_ZonesWireless();
    SecMorvik_OutputsWireless();
}

void MorvikPageSections::SecMorvik_WirelessSAVE() {
    if (rec().LayoutIndex >= 7) {
        // The channel box is read-only; a value above 5 is stored as 0.
        const auto v = parseDecimal(c_.text(n::rfChannel));
        if (v && *v >= 0 && *v <= 255) main_.RfChannel = *v > 5 ? 0 : std::uint8_t(*v);
    }
    save(MorvikSection::Wireless);
    saveSensorRows(main_, grids_.sensorSettings(false), grids_.sensorSettings(true), rec().LayoutIndex);
}

// ---- control / scheduler ----

void MorvikPageSections::SecMorvik_Control() {
    if (rec().LayoutIndex < 2) return;
    grids_.setRules(ruleRows(main_, tables()));
    grids_.setSchedulers(schedulerRows(main_));
    if (rec().LayoutIndex >= 8) grids_.setConditions(conditionRows(main_));
}

void MorvikPageSections::SecMorvik_ControlSAVE() {
    if (rec().LayoutIndex < 2) return;
    saveRuleRows(main_, grids_.rules(), tables());
    saveSchedulerRows(main_, grids_.schedulers());
    if (rec().LayoutIndex >= 8) saveConditionRows(main_, grids_.conditions());
}
