// Loads arbitrary bytes as a Korvin configuration file onto headless controls, then saves them:
// a load never crashes, and what it put on the controls either saves or is refused by a saver.
#include "pages/device_windows/korvin_file.h"

#include <QFile>
#include <QTemporaryDir>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static QTemporaryDir dir;
    const QString path = dir.filePath("f.CFG");
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    MapControlAccess c;
    for (const QString& n : korvin::controlNames()) c.add(n);
    ConfigKorvin main{};
    KorvinFileEnv env;
    env.controls = &c;
    env.main = &main;
    env.layout = int(size % 2);
    if (LoadKorvinConfigFromFile(path, env) == 1) (void)saveKorvinSections(env);
    return 0;
}
