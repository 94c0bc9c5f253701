#pragma once
// The menu set of a page: which view, options and tool-strip items show. The window applies it
// to its menus (each optional device item exists in the Options menu and the tool strip).
#include <cstdint>

struct MenuSet {
    bool optionalOnly = false; // codes 11 and 20: only the optional items change (all hidden)
    bool optionsMenu = false;
    // View menu
    bool startPage = false, setup = false, update = false, helpAndSupport = false;
    bool helpBySetting = false; // "Help and Support" follows the help setting (start page)
    bool backToControlCenter = false, deviceInfo = false, deviceActivity = false;
    bool quickStartGuide = false, diagnosticTool = false;
    // Tool strip
    bool progressBar = false;
    bool quickStartButton = false; // with its separator; narrows the status button
    int statusButtonWidth = 395;
    // Optional device items
    bool files = false, clock = false, getLog = false, clearLog = false, firmwareCheck = false, sms = false;
    bool disconnectEnabled = false;
};
