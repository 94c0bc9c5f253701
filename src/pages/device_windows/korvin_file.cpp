/*
 * Saves the window's settings to a file and loads them back through the controls. Saving runs the
 * section savers first and writes only if none refused; loading checks the file before it touches
 * a control.
 */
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
    // Adding the results runs all four savers even when one refuses; && would stop at the first
    // refusal.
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
    const DevFileContent file = LoadDevConfigFile(path, kKorvinCode);
    // Returning here leaves the controls as they were when the file is refused.
    if (!reportDevFileStatus(file.status, path, message, env.tr, "Config is corrupted. Please try again.")) return 0;
    // ParseConfigFromFile: each line to the first key it begins with; others are dropped.
    for (const QString& line : file.lines) korvin::applyFileLine(line, *env.controls);
    // Runs once after all lines, so the enabled states follow the loaded values whatever their
    // order in the file.
    korvin::applyEnables(*env.controls);
    // While connected, the version text is left alone; otherwise an id of 0 shows "01.00.xx".
    if (!env.connected && env.showVersion)
        if (const auto v = devFileVersionId(file.lines))
            env.showVersion(*v == 0 ? QStringLiteral("01.00.xx") : QStringLiteral("-unknown-"));
    return 1;
}
