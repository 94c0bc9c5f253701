#include "core/settings_presentation.h"

namespace settings {

namespace {

constexpr std::array<int, kModelMenuItemCount> kItemModel = {
    kQuenta, kQuenta, kSokira, kTundel, kKemora, kMorvik, kTalvane, kGandor, kLorvik, kDustan,
    kHolmira, kVitrol, kSarnet, kJastel, kUbrel, kWendar, kYarlo, kZerkin, kMavlet, kKorvin};

// The five separated groups of the model menu (Mavlet and Korvin belong to none).
const std::array<std::vector<int>, kSeparatorCount> kGroups = {{
    {kQuenta, kSokira, kTundel},
    {kKemora, kMorvik, kTalvane},
    {kGandor, kLorvik, kDustan},
    {kHolmira, kVitrol, kSarnet, kJastel},
    {kUbrel, kWendar, kYarlo, kZerkin},
}};

QString releaseLine(const QString& version, const QString& releasedAt, const QString& date) {
    return version + " (" + releasedAt + " " + date + ")";
}

} // namespace

int modelOfMenuItem(int item) { return kItemModel[item]; }

SettingsPresentation presentSettings(const TarvikSettings& s, const UserSettings& u,
                                     const PresentationTexts& t) {
    SettingsPresentation p;
    p.advancedMode = u.DisplayMode == 1;
    p.displayModeText = p.advancedMode ? t.advancedMode : t.standardMode;
    p.statusDisplayText = t.displayLabel + " " + p.displayModeText;
    p.saveChecked = u.SaveSoftSettings;
    p.autoUpdateChecked = u.RunAutoUpdateCheck;
    p.phoneFormatChecked = u.PhoneFormatON;
    p.versionLine = releaseLine(s.TarvikVersion, t.releasedAt, s.TarvikVersionRelease);
    p.lastCheckLine = u.UpdateCheckDate;

    for (int i = 0; i < kLanguageSlots; ++i)
        p.languageItems[i] = {s.MainLang[i], s.MainLangStr[i], i == u.ActiveLanguage};

    for (int item = 0; item < kModelMenuItemCount; ++item) {
        const int model = kItemModel[item];
        p.modelItems[item] = {item != kItemQuenta && s.DevOn[model], s.DevStr[model], false};
    }
    int groupsOffered = 0;
    for (int g = 0; g < kSeparatorCount; ++g) {
        bool any = false;
        for (int model : kGroups[g]) any = any || s.DevOn[model];
        p.separators[g] = any;
        groupsOffered += any ? 1 : 0;
    }
    if (groupsOffered == 1) p.separators.fill(false);

    p.defaultHeader = s.DefaultHeader;
    p.remoteVisible = s.RemoteOn;
    p.helpVisible = s.HelpOn;
    p.helpVersionLine = s.HelpOn ? releaseLine(s.HelpVersion, t.releasedAt, s.HelpRelease)
                                 : "-" + t.notReleased + "-";
    return p;
}

} // namespace settings
