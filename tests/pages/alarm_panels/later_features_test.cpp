// The alarm-panel view's answers of features not built yet all reach the one place that takes
// them, so a family view that leaves them out still answers the parser sensibly.
#include "pages/alarm_panels/alarm_panel_parser.h"

#include <gtest/gtest.h>

namespace {

// A view with only what every alarm-panel page has.
class BuiltOnlyView final : public AlarmPanelView {
public:
    QString modelDisplayName(int) const override { return QStringLiteral("Morvik"); }
    void runSharedParsers(const QByteArray&) override {}
    void keypadStatus(const QByteArray&, bool) override {}
    void main_write_settings() override {}
    void singleItemWritten(int) override {}
    bool serverSettingsChanged() const override { return false; }
};

TEST(LaterFeatures, UnbuiltAnswersOfTheAlarmPanelViewReachTheirFeature) {
    BuiltOnlyView view;
    AlarmPanelView& v = view;
    struct Case {
        const char* what;
        LaterFeature feature;
        std::function<void()> answer;
    };
    const Case cases[] = {
        {"voice answer", LaterFeature::VoiceMessages, [&] { v.voiceAnswer("frd:1"); }},
        {"audio list", LaterFeature::VoiceMessages, [&] { v.PrepareFullAudioList(); }},
        {"IMEI", LaterFeature::Imei, [&] { v.setImei("356938035643809"); }},
        {"language list", LaterFeature::SmsLanguageList, [&] { v.UpdateLanguageList(); }},
        {"after a full read", LaterFeature::FullReadViews, [&] { v.afterFullRead(); }},
        {"LAN settings", LaterFeature::EthernetModule, [&] { EXPECT_FALSE(v.lanSettingsChanged()); }},
        {"iButton rows", LaterFeature::IButtonKeys, [&] { EXPECT_EQ(v.iButtonRowCount(), 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t before = laterFeatureAnswerCount(c.feature);
        c.answer();
        EXPECT_EQ(laterFeatureAnswerCount(c.feature), before + 1);
    }
    EXPECT_EQ(laterFeatureAnswerCount(LaterFeature::Count), 0u);
}

} // namespace
