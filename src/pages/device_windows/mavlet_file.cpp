/*
 * Saves the Mavlet window's controls to a text file and loads them back. Saving first runs the
 * section savers on MAIN and then writes the key lines; loading checks the file's status and
 * applies its lines in order. Everything it works on comes through MavletFileEnv, whose controls,
 * and main for saving, must be set, while its callbacks may be empty.
 */
#include "pages/device_windows/mavlet_file.h"

#include "core/error_log.h"
#include "pages/device_windows/dev_text_file.h"
#include "pages/device_windows/mavlet_versions.h"

#include <exception>

namespace {

QString trOf(const MavletFileEnv& env, const char* english) {
    return env.tr ? env.tr(english) : QString::fromUtf8(english);
}

} // namespace

int SaveMavletConfigToFile(const QString& path, const MavletFileEnv& env) {
    mavlet::SaveEnv save = env.save;
    // The layout in env replaces the one in its save member, so the savers and the file lines use
    // the same layout.
    save.layout = env.layout;
    if (!mavlet::saveSections(*env.main, save, *env.controls)) return 0;
    QString error;
    if (!SaveDevConfigFile(path, kMavletCode, env.layout, mavlet::fileLines(*env.controls, env.layout), &error)) {
        ErrorToFile(QStringLiteral("SaveDevConfigToFile: ") + error);
        return 0;
    }
    return 1;
}

int LoadMavletConfigFromFile(const QString& path, const MavletFileEnv& env) {
    const auto error = [&env](const QString& text) {
        if (env.message) env.message(text, trOf(env, "Error"), MsgIcon::Error);
    };
    const DevFileContent file = LoadDevConfigFile(path, kMavletCode);
    if (!reportDevFileStatus(file.status, path, error, env.tr, "Config is corrupted")) return 0;
    // ParseConfigFromFile: the lines in order, each to the longest key it begins with that the
    // current layout offers; the "VertionId:" line (offline) switches the layout for those after it.
    int layout = env.layout;
    try {
        for (const QString& line : file.lines) {
            if (line.startsWith(QLatin1String("VertionId:"))) {
                if (env.connected) continue;
                bool ok = false;
                const int index = line.mid(10).trimmed().toInt(&ok);
                // "VertionId:3" selects layout 3; 7 or a text that is no number gives -1.
                const int taken = ok && index >= 0 && index <= 4 ? index : -1;
                layout = taken;
                // Called before the next line is read, so the window can adapt its controls before
                // values for the new layout reach them.
                if (env.takeVersion) env.takeVersion(QString::fromLatin1(mavletVersionLabel(taken).data()), taken);
                continue;
            }
            mavlet::applyFileLine(line, *env.controls, layout);
        }
        mavlet::applyEnables(*env.controls);
    } catch (const std::exception& e) {
        // Lines applied before the exception stay in the controls, and the result is still 1.
        ErrorToFile(QStringLiteral("ParseConfigFromFile: ") + QString::fromUtf8(e.what()));
        error(trOf(env, "Config Load from File has not finished successfully."));
    }
    return 1;
}
