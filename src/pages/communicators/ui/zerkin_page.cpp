/*
 * Runs the Zerkin page on top of an inner Yarlo page. The fields both records share are copied
 * from the Zerkin MAIN into a private Yarlo-form view, the inner page loads or saves that view,
 * and a save copies the fields back. What the Yarlo form lacks or shows differently, such as
 * tamper settings, signed gains and rule codes, moves directly between the controls and the Zerkin
 * MAIN after the inner page has done its part. Rule records stay out of the view, and the inner
 * page reaches them through a callback.
 */
#include "pages/communicators/ui/zerkin_page.h"

#include "core/pump/pump_texts.h"
#include "core/pump/window_state.h"
#include "core/site_settings.h"

#include "core/dataset/data_table.h"
#include "pages/communicators/ui/network_captions.h"
#include "pages/communicators/yarlo_conversions.h"
#include "texts/text_tables.h"

#include <QAbstractButton>
#include <QTabWidget>
#include <QLineEdit>

#include <cstring>

namespace {

using Y = CIDMsgObjYarlo_MAIN;
using Z = CIDMsgObjZerkin_MAIN;

// Byte offsets of one field in the Yarlo and the Zerkin record, with the number of bytes to copy
// between them.
struct Shared {
    std::size_t y, z, width;
};
// The width is taken from the Yarlo field and used in both directions, so a field listed here must
// have the same size and inner layout in both records.
#define SAME(f) Shared{offsetof(Y, f), offsetof(Z, f), sizeof(Y::f)}
// Fields left out of this list are not touched by either copy. A new field that both records hold
// must be added here, or its edits on the inner page never reach the Zerkin MAIN.
const Shared kShared[] = {
    SAME(Events), SAME(Zones), SAME(Groups), SAME(Timings), SAME(SmsRecipients), SAME(MicGain), SAME(SpeakerLevel),
    SAME(OldServer), SAME(Dns1), SAME(Dns2), SAME(Apn), SAME(ApnUser), SAME(ApnPassword), SAME(OldIpProtocol),
    SAME(OldPort), SAME(IpSettingsPresent), SAME(UnitId), SAME(Account), SAME(TestPeriod), SAME(MergingSms),
    SAME(UserPhones), SAME(ConfigPassword), SAME(InputAlarmText), SAME(InputRestoreText), SAME(OutputText),
    SAME(PstnLossText), SAME(PstnDelay), SAME(OutputMode), SAME(SmsOnOutputRestore), SAME(PstnRestoreText),
    SAME(PstnNotify), SAME(PanelPhoneEnabled), SAME(PanelPhone), SAME(VoiceBufferedMode), SAME(Handshake),
    SAME(VoiceDelayBetweenAttempts), SAME(DtmfDetectLevel), SAME(AfterDtmfLevel), SAME(VoiceAttempts),
    SAME(InputEnabled), SAME(CsdReceivers), SAME(Channels), SAME(CsdAttempts), SAME(VoicePstnLossCode),
    SAME(VoicePstnRestoreCode), SAME(AdvancedMode), SAME(IpConnectionTimeout), SAME(ZeroBySaver3612),
    SAME(SiaEncryption), SAME(SiaAccountPrefix), SAME(SiaReceiverNumber), SAME(SiaKey), SAME(CidPing),
    SAME(SiaDataMessage), SAME(DataReports), SAME(Receivers), SAME(PanelType), SAME(EventLogEnabled),
    SAME(RestartPeriod), SAME(AutoRestart), SAME(AdminPhones), SAME(ResetTestAfterEvent), SAME(MicGainAdvanced),
    SAME(SpeakerLevelAdvanced), SAME(OutputsOnGsmLoss), SAME(InputNoBits), SAME(PeriodicTestEnabled),
    SAME(PeriodicTestPeriod), SAME(PstnKissoffCheck), SAME(PanelBusMode), SAME(PanelCodes),
    SAME(ProceedCallsToPanel), SAME(ReplaceZeroWithA), SAME(AccountRules), SAME(Lan), SAME(Flags),
    SAME(DataLinkServer), SAME(DataLinkPort), SAME(DataLinkEnabled), SAME(DataLinkPeriod), SAME(SmsReportPeriod),
    SAME(DataLinkNotify), SAME(PeriodicReport), SAME(DataLinkCodes), SAME(SmsForwardMode), SAME(SmsForwardPhone),
    SAME(VoiceRateCoding), SAME(AdvancedKissoff), SAME(DirectPstnTimeout), SAME(EventCodes), SAME(EventEnableMasks),
    SAME(TimeSync),
};
#undef SAME
// Lan is copied as one block between two separately declared types, so a size change in just one
// of them has to stop the build.
static_assert(sizeof(Y::Lan) == sizeof(Z::Lan));

// The order matters: saveAll pairs index 0 with MicGain and index 1 with MicGainAdvanced.
constexpr const char* kGains[] = {"tbCommMicGain", "tbCommMicGainAdv"};

QString n(const char* name) { return QString::fromLatin1(name); }

template <std::size_t N>
QString fieldString(const char (&f)[N]) {
    // The length is capped at N because a completely filled field has no terminating zero.
    return QString::fromLatin1(f, qsizetype(strnlen(f, N)));
}
template <std::size_t N>
void storeString(char (&f)[N], const QString& text) {
    std::memset(f, 0, N);
    // Keeps the last byte zero: a 32-byte field takes at most 31 characters, and longer text is
    // cut. The clearing above removes the tail of a longer earlier text.
    const QByteArray b = text.toLatin1().left(qsizetype(N - 1));
    std::memcpy(f, b.constData(), std::size_t(b.size()));
}
// A number box within bounds into its field; a refused text shows the stored value again.
template <typename T>
void storeNumber(ControlAccess& c, const char* box, T& field, int low, int high) {
    // The cast narrows to the field's type, so the caller's bounds must fit T, such as 0 to 255
    // for a byte.
    if (const auto v = yarlo_conv::storeBounded(c.text(n(box)), low, high)) field = T(*v);
    c.setText(n(box), QString::number(field));
}

// The Zerkin-only controls from and to MAIN.
void loadOwn(ControlAccess& c, const CIDMsgObjZerkin_MAIN& m) {
    c.setChecked(n("chkCommTamperAlarm"), m.TamperAlarmEnabled != 0);
    c.setText(n("tbCommTamperAlarmText"), fieldString(m.TamperAlarmText));
    c.setChecked(n("chkCommTamperRestore"), m.TamperRestoreEnabled != 0);
    c.setText(n("tbCommTamperRestoreText"), fieldString(m.TamperRestoreText));
    c.setChecked(n("chkCommTamperReport"), m.TamperReport.Enabled != 0);
    c.setText(n("tbCommTamperEvent"), QString::number(m.TamperReport.EventCode));
    c.setText(n("tbCommTamperPartition"), QString::number(m.TamperReport.Partition));
    c.setText(n("tbCommTamperUser"), QString::number(m.TamperReport.User));
    // Bit i belongs to box i + 1: a stored 5 (binary 101) ticks Primary and Backup2.
    for (int i = 0; i < 3; ++i) c.setChecked(QStringLiteral("chkCommRetry%1").arg(i + 1), (m.RetryAfterDelay >> i) & 1);
    c.setText(n("tbCommRetryDelay"), QString::number(m.DelayAfterLastAttempt));
    c.setChecked(n("chkCommRemoteAnyPhone"), m.RemoteConfigAnyPhone != 0);
    // The list runs opposite to the stored number: 1 selects the first entry, the 2013 edition,
    // and any other value selects the second, the 2007 edition.
    c.setIndex(n("cmbCommSiaVersion"), m.SiaProtocolVersion == 1 ? 0 : 1);
}

// None of the fields written here is in kShared, so the copy back from the view cannot overwrite
// them.
void saveOwn(ControlAccess& c, CIDMsgObjZerkin_MAIN& m) {
    m.TamperAlarmEnabled = c.checked(n("chkCommTamperAlarm")) ? 1 : 0;
    storeString(m.TamperAlarmText, c.text(n("tbCommTamperAlarmText")));
    m.TamperRestoreEnabled = c.checked(n("chkCommTamperRestore")) ? 1 : 0;
    storeString(m.TamperRestoreText, c.text(n("tbCommTamperRestoreText")));
    m.TamperReport.Enabled = c.checked(n("chkCommTamperReport")) ? 1 : 0;
    storeNumber(c, "tbCommTamperEvent", m.TamperReport.EventCode, 0, 65535);
    storeNumber(c, "tbCommTamperPartition", m.TamperReport.Partition, 0, 255);
    storeNumber(c, "tbCommTamperUser", m.TamperReport.User, 0, 65535);
    // The upper five bits are kept as stored. With 0x47 stored and boxes 1 and 3 ticked, 0x40
    // remains and the result is 0x45.
    std::uint8_t retry = m.RetryAfterDelay & ~0x07;
    for (int i = 0; i < 3; ++i)
        if (c.checked(QStringLiteral("chkCommRetry%1").arg(i + 1))) retry |= std::uint8_t(1 << i);
    m.RetryAfterDelay = retry;
    // The delay is kept at most a day.
    if (const auto v = yarlo_conv::storeBounded(c.text(n("tbCommRetryDelay")), 0, 65535))
        m.DelayAfterLastAttempt = std::uint16_t(std::min(*v, 1440));
    // Shows what was really kept: a typed 2000 comes back as 1440, and a refused text gives way to
    // the previous delay.
    c.setText(n("tbCommRetryDelay"), QString::number(m.DelayAfterLastAttempt));
    m.RemoteConfigAnyPhone = c.checked(n("chkCommRemoteAnyPhone")) ? 1 : 0;
    // Reverses the mapping in loadOwn. With no entry selected, 1 is stored.
    m.SiaProtocolVersion = c.index(n("cmbCommSiaVersion")) == 1 ? 0 : 1;
}

} // namespace

void zerkinToYarloView(const Z& z, Y& y) {
    for (const Shared& s : kShared)
        std::memcpy(reinterpret_cast<std::uint8_t*>(&y) + s.y, reinterpret_cast<const std::uint8_t*>(&z) + s.z, s.width);
    // This field and PstnToneCheck are not in kShared, so the zeros set here stay in the view and
    // are never written to the Zerkin MAIN.
    y.VoiceMessageMode = 0;  // Contact ID on this page
    y.PstnToneCheck = 0;
}

void yarloViewToZerkin(const Y& y, Z& z) {
    for (const Shared& s : kShared)
        std::memcpy(reinterpret_cast<std::uint8_t*>(&z) + s.z, reinterpret_cast<const std::uint8_t*>(&y) + s.y, s.width);
}

// The view has to exist before the inner page, which keeps a reference to it. The window bundle is
// copied into w_ first, because the body moves the parameter away.
ZerkinPage::ZerkinPage(CIDMsgObjZerkin_MAIN& main, WendarPageWindow w, WendarPage& shared, QObject* parent)
    : QObject(parent), main_(main), w_(w), view_(std::make_unique<CIDMsgObjYarlo_MAIN>()) {
    std::memset(view_.get(), 0, sizeof(*view_));
    page_ = std::make_unique<YarloPage>(*view_, std::move(w), shared, this, 22);
    // The address is worked out at each call and points into the Zerkin MAIN, so the tiles work on
    // the real records in place. The tile number must be a valid index into Rules.
    page_->ruleRecord = [this](int tile) { return reinterpret_cast<std::uint8_t*>(&main_.Rules[tile]); };
    // This and the next callback look up the outer member when they run, so the owner may set it
    // after construction. While it is unset, the answer is false.
    page_->notFromDevice = [this] { return notFromDevice && notFromDevice(); };
    page_->rememberPassword = [this](const QString& p) {
        if (rememberPassword) rememberPassword(p);
    };
}

ZerkinPage::~ZerkinPage() = default;

// Call once, since another call would connect the handlers again and run them twice per click.
void ZerkinPage::zerkin_pradzia() {
    page_->yarlo_pradzia();
    auto& c = static_cast<QtControlAccess&>(page_->controls());
    // The order of these two entries fixes what the indices in loadOwn and saveOwn mean.
    c.setItems(n("cmbCommSiaVersion"), {texts::translate("ANSI/SIA DC-09-2013"), texts::translate("ANSI/SIA DC-09-2007")});
    // While any phone may configure, the two administrator numbers are not used.
    if (auto* any = qobject_cast<QAbstractButton*>(c.widget(n("chkCommRemoteAnyPhone"))))
        connect(any, &QAbstractButton::toggled, this, [this](bool on) {
            const DevicePageRecord& r =
                w_.buffer->records[w_.state->SelectedDevicePage == kRemoteRecord ? kRemoteRecord : kUsbRecord];
            // The tabs are shared between devices, so the handler checks at click time which
            // device is shown and leaves the administrator boxes alone for others.
            if (r.PageDeviceCode != 22) return;
            for (const char* admin : {"tbCommAdmin1", "tbCommAdmin2"}) page_->controls().setEnabled(n(admin), !on);
        });
    // "Show in Hex": the box's key shown the other way; the key is never logged.
    if (auto* hex = qobject_cast<QAbstractButton*>(c.widget(n("chkCommSiaKeyHex"))))
        connect(hex, &QAbstractButton::toggled, this, [this](bool on) {
            const DevicePageRecord& r =
                w_.buffer->records[w_.state->SelectedDevicePage == kRemoteRecord ? kRemoteRecord : kUsbRecord];
            auto& box = static_cast<QtControlAccess&>(page_->controls());
            if (auto* e = qobject_cast<QLineEdit*>(box.widget(n("tbCommSiaKey")))) e->setMaxLength(on ? 32 : 16);
            // For another device, or while a configuration is loading, only the length limit
            // follows the tick and the text is not converted.
            if (r.PageDeviceCode != 22 || w_.host->loadingConfig()) return;
            const yarlo_conv::KeyView v = yarlo_conv::toggleKeyView(box.text(n("tbCommSiaKey")), on,
                                                                    SiteSettings::instance().defaultEncryptionKey());
            box.setText(n("tbCommSiaKey"), v.text);
            if (v.refused)
                w_.host->showMessage(texts::translate("Failed to convert Hex to Text: value contains invalid characters."),
                                     pumpText("Warning"), MsgIcon::Warning);
        });
    for (const char* box : {"tbCommTamperAlarmText", "tbCommTamperRestoreText"})
        if (auto* e = qobject_cast<QLineEdit*>(c.widget(n(box)))) e->setMaxLength(31);
}

void ZerkinPage::zerkin_page() {
    page_->yarlo_page();
    // The view's voice mode is forced to 0 and never copied back, so a choice made here would have
    // no effect. This comes after yarlo_page so that it has the last word.
    page_->controls().setEnabled(QStringLiteral("cmbCommVoiceMode"), false);
    showOwnCaptions();
}

// Runs after showing and after loading, so the first two rows of TableET47 may pass through
// zerkinNetworkText repeatedly. Without a data set or that table, this step is skipped.
void ZerkinPage::showOwnCaptions() {
    // "GPRS" and "GSM" read "2G/3G" here; "DSC PC585" has its long name at layout 1 with the
    // feature level and from layout 2.
    applyNetworkCaptions(w_.tabs, true);
    const DevicePageRecord& r = w_.buffer->records[w_.state->SelectedDevicePage == kRemoteRecord ? kRemoteRecord : kUsbRecord];
    // Layout 1 with feature level 0 gives the short name; layout 1 with level 1, or layout 2 with
    // level 0, gives the long one.
    const bool longName = (r.LayoutIndex == 1 && r.FeatureLevel >= 1) || r.LayoutIndex >= 2;
    page_->controls().setText(n("rbCommPanelBus4"), longName ? n("DSC PC585-1565-5010") : n("DSC PC585"));
    if (DataTable* t = w_.dataSet ? w_.dataSet->table(QStringLiteral("TableET47")) : nullptr)
        for (int i = 0; i < std::min(2, t->rowCount()); ++i)
            t->setValue(i, QStringLiteral("EventT47"), zerkinNetworkText(t->value(i, QStringLiteral("EventT47")).toString()));
}

// The inner load comes first, because the steps after it correct controls that both pages use.
void ZerkinPage::loadAll(int layoutIndex) {
    zerkinToYarloView(main_, *view_);
    page_->loadAll(layoutIndex);
    // Signed gains; the rules' Contact ID codes are the tiles' own (their records are Zerkin's).
    ControlAccess& c = page_->controls();
    // The byte is read as signed, so a stored 0xF8 shows as -8 and not 248.
    c.setText(QString::fromLatin1(kGains[0]), QString::number(std::int8_t(main_.MicGain)));
    c.setText(QString::fromLatin1(kGains[1]), QString::number(std::int8_t(main_.MicGainAdvanced)));
    loadOwn(c, main_);
    showOwnCaptions();
    // Set directly because the toggled signal fires only on a change: if the box already had the
    // loaded state, the handler would not run.
    for (const char* admin : {"tbCommAdmin1", "tbCommAdmin2"}) c.setEnabled(n(admin), main_.RemoteConfigAnyPhone == 0);
    if (YarloOutControls* tiles = page_->outControls()) {
        for (int i = 0; i < out_rules::kTiles; ++i) {
            // Reads the whole tile and replaces only the code, so the tile's other values go back
            // as they were.
            out_rules::ControlRecordValues v = tiles->GetRecord(i);
            v.code = QString::fromLatin1(main_.Rules[i].Code, qsizetype(strnlen(main_.Rules[i].Code, 3)));
            tiles->UploadRecord(i, v);
        }
    }
}

void ZerkinPage::saveAll(int layoutIndex) {
    ControlAccess& c = page_->controls();
    // The typed gains are taken before the inner save, so nothing it does to these boxes can
    // change them.
    const QString gains[2] = {c.text(QString::fromLatin1(kGains[0])), c.text(QString::fromLatin1(kGains[1]))};
    // Refreshes the view so that fields the inner save leaves alone are copied back with MAIN's
    // current values, not those of an earlier load.
    zerkinToYarloView(main_, *view_);
    page_->saveAll(layoutIndex);
    yarloViewToZerkin(*view_, main_);
    saveOwn(c, main_);
    // The gains must follow yarloViewToZerkin, which also writes both fields and would otherwise
    // replace the signed values. At layout 5 a typed -8 is stored as 0xF8.
    std::uint8_t* stored[2] = {&main_.MicGain, &main_.MicGainAdvanced};
    for (int g = 0; g < 2; ++g) {
        // From layout 5 the gain may be negative (-8..15).
        if (const auto v = yarlo_conv::storeGain(gains[g], layoutIndex >= 5)) *stored[g] = std::uint8_t(std::int8_t(*v));
        c.setText(QString::fromLatin1(kGains[g]), QString::number(std::int8_t(*stored[g])));
    }
    if (YarloOutControls* tiles = page_->outControls()) {
        for (int i = 0; i < out_rules::kTiles; ++i) {
            // A tile that has not been loaded holds no values of this record, so its code is left
            // unchanged.
            if (!tiles->tile(i)->dataLoaded()) continue;
            const QString typed = tiles->GetRecord(i).code;
            if (typed.isEmpty()) continue;  // no code: the record's bytes stay
            const QString code = yarlo_conv::padCode(typed).left(3);
            // The field is cleared first so that a shorter code leaves no old characters behind. A
            // three-character code may have no zero after it, which is why loadAll reads at most
            // three bytes.
            std::memset(main_.Rules[i].Code, 0, sizeof(main_.Rules[i].Code));
            std::memcpy(main_.Rules[i].Code, code.toLatin1().constData(), std::size_t(code.size()));
        }
    }
}
