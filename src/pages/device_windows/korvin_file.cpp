#include "pages/device_windows/korvin_file.h"

#include "core/error_log.h"
#include "pages/device_windows/dev_text_file.h"

namespace {

constexpr int kKorvinCode = 18;

QString trOf(const KorvinFileEnv& env, const char* english) {
    return env.tr ? env.tr(english) : QString::fromUtf8(english);
}

} // namespace

bool saveKorvinSections(const KorvinFileEnv& env) {
    ControlAccess& c = *env.controls;
    ConfigKorvin& m = *env.main;
    return korvin::WMainSettingsSAVE(m, env.layout, c) + korvin::WInOutSettingsSAVE(m, c) +
               korvin::WSystemSAVE(m, c, env.refusal) + korvin::WPeripheralDevicesSAVE(m, c, env.refusal) ==
           0;
}

int SaveKorvinConfigToFile(const QString& path, const KorvinFileEnv& env) {
    if (!saveKorvinSections(env)) return 0;
    QString error;
    if (!SaveDevConfigFile(path, kKorvinCode, env.layout, korvin::fileLines(*env.controls, env.layout), &error)) {
        ErrorToFile(QStringLiteral("SaveDevConfigToFile: ") + error);
        return 0;
    }
    return 1;
}

int LoadKorvinConfigFromFile(const QString& path, const KorvinFileEnv& env) {
    const auto message = [&env](const QString& text) {
        if (env.message) env.message(text, trOf(env, "Error"), MsgIcon::Error);
    };
    // Each line of a two-line message is a text of its own, as a language file holds one per line.
    const QString reloadHint = trOf(env, "Please reload or choose appropriate device page on Tarvik.");
    const DevFileContent file = LoadDevConfigFile(path, kKorvinCode);
    switch (file.status) {
    case DevFileStatus::Unreadable:
        ErrorToFile(QStringLiteral("LoadDevConfigFromFile: can not read ") + path);
        message(trOf(env, "Config Load from File has not finished successfully."));
        return 0;
    case DevFileStatus::Empty:
        message(trOf(env, "Config is corrupted. Please try again."));
        return 0;
    case DevFileStatus::NotDeviceFile:
        message(trOf(env, "Config File is corrupted or not suitable with specified device.") + '\n' + reloadHint);
        return 0;
    case DevFileStatus::OtherDevice:
        message(trOf(env, "Config File is not suitable with specified device.") + '\n' + reloadHint);
        return 0;
    case DevFileStatus::Ok:
        break;
    }
    // ParseConfigFromFile: each line to the first key it begins with; others are dropped.
    for (const QString& line : file.lines) korvin::applyFileLine(line, *env.controls);
    korvin::applyEnables(*env.controls);
    if (!env.connected && env.showVersion)
        if (const auto v = devFileVersionId(file.lines))
            env.showVersion(*v == 0 ? QStringLiteral("01.00.xx") : QStringLiteral("-unknown-"));
    return 1;
}
