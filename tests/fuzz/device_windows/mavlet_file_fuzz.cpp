// Loads arbitrary bytes as a Mavlet configuration file onto headless controls filled from the
// simulator's image of a layout (chosen by the size), then saves them: a load never crashes, and
// what it put on the controls either saves or is refused by a saver. A file that saved loads back
// and saves again to the same bytes (nothing the loader accepts is lost or changed by a round).
#include "core/paths.h"
#include "devsim/models/mavlet_model.h"
#include "pages/device_windows/mavlet_file.h"
#include "pages/device_windows/mavlet_layouts.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstring>
#include <memory>

namespace {

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static QTemporaryDir dir;
    paths::setProgramFolder(dir.path());  // the error log stays out of the working folder
    const QString path = dir.filePath("f.CFG"), first = dir.filePath("first.CFG"), second = dir.filePath("second.CFG");
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    int layout = int(size % 5);
    const bool clock = layout == 0 && size % 2;
    MapControlAccess c;
    for (const QString& n : mavlet::controlNames()) c.add(n);
    // Choice boxes start on their first item, as a filled combo box does.
    for (const auto& [name, items] : mavlet::choiceControls()) c.addChoice(name, items, 0);
    auto main = std::make_unique<ConfigMavlet>();
    std::memset(main.get(), 0, sizeof(ConfigMavlet));
    const QByteArray image = devsim::mavletImage(layout);
    if (UploadConfigToStruct(layout, {reinterpret_cast<const std::uint8_t*>(image.constData()), std::size_t(image.size())},
                             *main) != MavletImageCheck::Ok)
        __builtin_trap();
    mavlet::applyLayout(layout, clock, c);
    mavlet::WMainSettings(*main, layout, c);
    mavlet::WInOutSettings(*main, layout, c);
    mavlet::WSystem(*main, layout, c);
    mavlet::WPeripheralDevices(*main, layout, c);

    const auto env = [&] {
        MavletFileEnv e;
        e.controls = &c;
        e.main = main.get();
        e.layout = layout;
        e.save.factorySms = QStringLiteral("1234");
        e.save.refusal.warn = [](const QString&) {};
        e.save.refusal.selectTab = [](const char*) {};
        e.message = [](const QString&, const QString&, MsgIcon) {};
        e.takeVersion = [&](const QString&, int l) {
            layout = l;
            if (l >= 0) mavlet::applyLayout(l, false, c);
        };
        return e;
    };
    if (LoadMavletConfigFromFile(path, env()) != 1) return 0;
    if (layout < 0 || SaveMavletConfigToFile(first, env()) != 1) return 0;
    if (LoadMavletConfigFromFile(first, env()) != 1) __builtin_trap();
    if (SaveMavletConfigToFile(second, env()) != 1) __builtin_trap();
    if (readAll(first) != readAll(second)) { QFile::copy(first, "/tmp/t41f_first"); QFile::copy(second, "/tmp/t41f_second"); __builtin_trap(); }
    return 0;
}
