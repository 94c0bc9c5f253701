#pragma once
// The Korvin window's text configuration file: saved from the controls through the four savers
// (a refused value writes no file), loaded onto the controls key by key.
#include "core/msg_icon.h"
#include "pages/device_windows/korvin_sections.h"

#include <functional>

struct KorvinFileEnv {
    ControlAccess* controls = nullptr;
    ConfigKorvin* main = nullptr;
    int layout = -1;  // VertionIndex
    korvin::Refusal refusal;
    std::function<void(const QString& text, const QString& title, MsgIcon icon)> message;
    std::function<QString(const char* english)> tr;
    bool connected = false;
    // The version text a "VertionId:" line shows while no device is connected.
    std::function<void(const QString& text)> showVersion;
};

// 1 saved, 0 not saved.
int SaveKorvinConfigToFile(const QString& path, const KorvinFileEnv& env);
// 1 loaded (once the lines were being applied), 0 refused.
int LoadKorvinConfigFromFile(const QString& path, const KorvinFileEnv& env);
// The four savers into MAIN; false when one refused.
bool saveKorvinSections(const KorvinFileEnv& env);
