#include "pages/communicators/ui/zerkin_page.h"

#include "pages/communicators/yarlo_conversions.h"

#include <cstring>

namespace {

using Y = CIDMsgObjYarlo_MAIN;
using Z = CIDMsgObjZerkin_MAIN;

struct Shared {
    std::size_t y, z, width;
};
#define SAME(f) Shared{offsetof(Y, f), offsetof(Z, f), sizeof(Y::f)}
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
static_assert(sizeof(Y::Lan) == sizeof(Z::Lan));

constexpr const char* kGains[] = {"tbCommMicGain", "tbCommMicGainAdv"};

} // namespace

void zerkinToYarloView(const Z& z, Y& y) {
    for (const Shared& s : kShared)
        std::memcpy(reinterpret_cast<std::uint8_t*>(&y) + s.y, reinterpret_cast<const std::uint8_t*>(&z) + s.z, s.width);
    y.VoiceMessageMode = 0;  // Contact ID on this page
    y.PstnToneCheck = 0;
}

void yarloViewToZerkin(const Y& y, Z& z) {
    for (const Shared& s : kShared)
        std::memcpy(reinterpret_cast<std::uint8_t*>(&z) + s.z, reinterpret_cast<const std::uint8_t*>(&y) + s.y, s.width);
}

ZerkinPage::ZerkinPage(CIDMsgObjZerkin_MAIN& main, WendarPageWindow w, WendarPage& shared, QObject* parent)
    : QObject(parent), main_(main), w_(w), view_(std::make_unique<CIDMsgObjYarlo_MAIN>()) {
    std::memset(view_.get(), 0, sizeof(*view_));
    page_ = std::make_unique<YarloPage>(*view_, std::move(w), shared, this, 22);
    page_->ruleRecord = [this](int tile) { return reinterpret_cast<std::uint8_t*>(&main_.Rules[tile]); };
    page_->notFromDevice = [this] { return notFromDevice && notFromDevice(); };
    page_->rememberPassword = [this](const QString& p) {
        if (rememberPassword) rememberPassword(p);
    };
}

ZerkinPage::~ZerkinPage() = default;

void ZerkinPage::zerkin_pradzia() { page_->yarlo_pradzia(); }

void ZerkinPage::zerkin_page() {
    page_->yarlo_page();
    page_->controls().setEnabled(QStringLiteral("cmbCommVoiceMode"), false);
}

void ZerkinPage::loadAll(int layoutIndex) {
    zerkinToYarloView(main_, *view_);
    page_->loadAll(layoutIndex);
    // Signed gains; the rules' Contact ID codes are the tiles' own (their records are Zerkin's).
    ControlAccess& c = page_->controls();
    c.setText(QString::fromLatin1(kGains[0]), QString::number(std::int8_t(main_.MicGain)));
    c.setText(QString::fromLatin1(kGains[1]), QString::number(std::int8_t(main_.MicGainAdvanced)));
    if (YarloOutControls* tiles = page_->outControls()) {
        for (int i = 0; i < out_rules::kTiles; ++i) {
            out_rules::ControlRecordValues v = tiles->GetRecord(i);
            v.code = QString::fromLatin1(main_.Rules[i].Code, qsizetype(strnlen(main_.Rules[i].Code, 3)));
            tiles->UploadRecord(i, v);
        }
    }
}

void ZerkinPage::saveAll(int layoutIndex) {
    ControlAccess& c = page_->controls();
    const QString gains[2] = {c.text(QString::fromLatin1(kGains[0])), c.text(QString::fromLatin1(kGains[1]))};
    zerkinToYarloView(main_, *view_);
    page_->saveAll(layoutIndex);
    yarloViewToZerkin(*view_, main_);
    std::uint8_t* stored[2] = {&main_.MicGain, &main_.MicGainAdvanced};
    for (int g = 0; g < 2; ++g) {
        // From layout 5 the gain may be negative (-8..15).
        if (const auto v = yarlo_conv::storeGain(gains[g], layoutIndex >= 5)) *stored[g] = std::uint8_t(std::int8_t(*v));
        c.setText(QString::fromLatin1(kGains[g]), QString::number(std::int8_t(*stored[g])));
    }
    if (YarloOutControls* tiles = page_->outControls()) {
        for (int i = 0; i < out_rules::kTiles; ++i) {
            if (!tiles->tile(i)->dataLoaded()) continue;
            const QString typed = tiles->GetRecord(i).code;
            if (typed.isEmpty()) continue;  // no code: the record's bytes stay
            const QString code = yarlo_conv::padCode(typed).left(3);
            std::memset(main_.Rules[i].Code, 0, sizeof(main_.Rules[i].Code));
            std::memcpy(main_.Rules[i].Code, code.toLatin1().constData(), std::size_t(code.size()));
        }
    }
}
