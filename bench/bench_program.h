#pragma once
// A program folder of its own for a benchmark that runs the main window: the shipped settings
// without the automatic update check (nothing waits on the network), optionally the in-program
// simulated device; the window's messages are printed and its questions answered Yes.
#include "core/paths.h"
#include "core/site_settings.h"
#include "ui/main_window/form1.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

struct BenchProgram {
    QTemporaryDir folder;
    explicit BenchProgram(const char* simulatedDevice = nullptr) {
        if (simulatedDevice)
            qputenv("TARVIK_SIMULATED_DEVICE", simulatedDevice);
        else
            qunsetenv("TARVIK_SIMULATED_DEVICE");
        QDir().mkpath(folder.path() + "/Resources");
        for (const char* name : {"res.dat", "site.dat"})
            QFile::copy(QString(TARVIK_SOURCE_RESOURCES) + "/" + name, folder.path() + "/Resources/" + name);
        QFile bin(folder.path() + "/Resources/bin.dat");
        if (bin.open(QIODevice::WriteOnly)) bin.write("AutoUpdateCheck=off\r\n");
        bin.close();
        paths::setProgramFolder(folder.path());
        SiteSettings::reload();
        setWindowMessageHookForTests([](const QString& title, const QString& text, WindowMessageIcon) {
            std::fprintf(stderr, "message: %s: %s\n", qPrintable(title), qPrintable(text));
        });
        setWindowQuestionHookForTests([](const QString&, const QString&) { return true; });
    }
    ~BenchProgram() {
        setWindowMessageHookForTests({});
        setWindowQuestionHookForTests({});
        qunsetenv("TARVIK_SIMULATED_DEVICE");
    }
};
