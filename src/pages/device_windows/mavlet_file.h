#pragma once
// The Mavlet window's text configuration file: saved from the controls through the four savers
// (a refused value writes no file), loaded onto the controls key by key for the window's layout.
#include "core/msg_icon.h"
#include "pages/device_windows/mavlet_sections.h"

#include <functional>

struct MavletFileEnv {
    ControlAccess* controls = nullptr;
    ConfigMavlet* main = nullptr;
    int layout = -1;  // VertionIndex
    mavlet::SaveEnv save;
    std::function<void(const QString& text, const QString& title, MsgIcon icon)> message;
    std::function<QString(const char* english)> tr;
    bool connected = false;
    // A "VertionId:" line while no device is connected: the version text and the layout it
    // names (-1 for "-unknown-"); the window adapts its controls to it.
    std::function<void(const QString& text, int layout)> takeVersion;
};

inline constexpr int kMavletCode = 17;

// 1 saved, 0 not saved.
int SaveMavletConfigToFile(const QString& path, const MavletFileEnv& env);
// 1 loaded (once the lines were being applied), 0 refused.
int LoadMavletConfigFromFile(const QString& path, const MavletFileEnv& env);
