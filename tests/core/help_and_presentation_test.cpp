#include "core/help_files.h"
#include "core/settings_presentation.h"
#include "core/site_settings.h"

#include <gtest/gtest.h>

using namespace settings;

namespace {
TarvikSettings defaults() { return defaultTarvikSettings(SiteSettings{}); }
} // namespace

TEST(HelpFileChoice, ByPageAndLanguage) {
    TarvikSettings s = defaults();
    s.Help[kMorvik].on[3] = true;                           // offered but no path
    s.Help[kLorvik].on[2] = true;
    s.Help[kLorvik].path[2] = "\\Resources\\Help\\lorvik\\Lorvik_lt.chm";
    s.Help[kVitrol].path[2] = "\\Resources\\Help\\vitrol\\Vitrol_lt.chm"; // path but not offered
    struct Case { int code; int language; const char* file; };
    const Case cases[] = {
        {0, 0, "/p/Resources/Help/general/general_en.chm"},   // start page
        {11, 0, "/p/Resources/Help/general/general_en.chm"},  // code without a page
        {6, 0, "/p/Resources/Help/quenta/Quenta_en.chm"},     // Velmora uses the Quenta help
        {7, 3, "/p/Resources/Help/morvik/Morvik_en.chm"},     // slot 3 on, empty path: slot 0
        {9, 2, "/p/Resources/Help/lorvik/Lorvik_lt.chm"},
        {10, 2, "/p/Resources/Help/vitrol/Vitrol_en.chm"},
        {22, 0, "/p/Resources/Help/yarlo/Yarlo_en.chm"},      // Zerkin's own entry
        {18, 99, "/p/Resources/Help/korvin/Korvin_en.chm"},   // out-of-range language
    };
    for (const Case& c : cases)
        EXPECT_EQ(helpFileFor(s, c.code, c.language, "/p"), c.file) << c.code << "/" << c.language;
}

TEST(SettingsPresentation, ModelItemsAndSeparators) {
    TarvikSettings s = defaults();
    SettingsPresentation p = presentSettings(s, UserSettings{});
    EXPECT_FALSE(p.modelItems[kItemQuenta].visible);
    EXPECT_TRUE(p.modelItems[kItemVelmora].visible);
    EXPECT_EQ(p.modelItems[kItemVelmora].caption, "Quenta");
    EXPECT_EQ(p.modelItems[kItemPemalo].caption, "Sarnet");
    EXPECT_FALSE(p.modelItems[kItemZerkin].visible);
    for (bool sep : p.separators) EXPECT_TRUE(sep);

    // Only the alarm panels offered: one group, so every separator hides.
    for (int m = 0; m < kModelCount; ++m) s.DevOn[m] = m == kMorvik || m == kTalvane;
    p = presentSettings(s, UserSettings{});
    for (bool sep : p.separators) EXPECT_FALSE(sep);

    // Communicators off, two groups left: their separators show, the others hide.
    for (int m = 0; m < kModelCount; ++m) s.DevOn[m] = m == kMorvik || m == kLorvik;
    p = presentSettings(s, UserSettings{});
    EXPECT_EQ(p.separators, (std::array<bool, 5>{false, true, true, false, false}));
}

TEST(SettingsPresentation, LinesAndLanguageItems) {
    TarvikSettings s = defaults();
    s.MainLang[2] = true;
    s.MainLangStr[2] = "Slovak";
    UserSettings u;
    u.ActiveLanguage = 2;
    u.DisplayMode = 1;
    SettingsPresentation p = presentSettings(s, u);
    EXPECT_EQ(p.statusDisplayText, "Display: Advanced Mode");
    EXPECT_EQ(p.versionLine, "v3.0.87 (released at 2012/09/25)");
    EXPECT_EQ(p.helpVersionLine, "v1.3.0 (released at 2012/06/15)");
    EXPECT_EQ(p.lastCheckLine, "--");
    EXPECT_TRUE(p.languageItems[2].visible && p.languageItems[2].checked);
    EXPECT_FALSE(p.languageItems[0].checked);
    EXPECT_FALSE(p.languageItems[3].visible);
    s.HelpOn = false;
    EXPECT_EQ(presentSettings(s, u).helpVersionLine, "-not released-");
}
