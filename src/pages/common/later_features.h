#pragma once
// Device answers whose views come with features that are not built yet. Every family's parser
// view hands such an answer here instead of keeping an empty method of its own: the answer is
// dropped, and counted per feature, so that the one list of what is still missing is this one.
// When a feature lands, its family's view shows the answer and stops calling this.
#include <cstddef>

enum class LaterFeature : int {
    VoiceMessages,   // "datawr:", "frd:", "fre:" and the full audio list (voice messages)
    Imei,            // the IMEI line of the device-information window
    SmsLanguageList, // the SMS-language list after a language answer
    FullReadViews,   // after a full read: the voice window, menus, status polling
    IButtonKeys,     // the iButton key table read before a write
    EthernetModule,  // the Ethernet module's LAN settings
    TalvanePage,     // the Talvane page: its section loaders and savers
    TalvaneWindows,  // the Talvane page's companion windows (voice, wireless, diagnostic, door sensor,
                     // keyfob, temperature and light sensors)
    WirelessPanelPages, // the Velmora and Sokira pages: their section loaders and savers
    WirelessPanelViews, // wizard, firmware manager and Tundel answers of the wireless-panel parser
    UsersDatabase,   // the controllers' users-database manager, prepared after a read
    Count
};

// Takes one answer of a feature not built yet (UI thread).
void laterFeatureAnswer(LaterFeature feature);
// How many answers of the feature arrived since the program started.
std::size_t laterFeatureAnswerCount(LaterFeature feature);
