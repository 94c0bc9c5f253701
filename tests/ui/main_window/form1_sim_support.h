#pragma once
// What the main-window tests against a simulated device share: the settings files in a program
// folder, waiting on the event loop, and a simulator in "another process" (a thread serving
// reports on a Unix socket, as tarvik-devsim does) that TARVIK_SIMULATED_DEVICE points at.
#include "core/helpers/ui/file_dialogs.h"
#include "core/paths.h"
#include "core/site_settings.h"
#include "devsim/report_server.h"
#include "ui/main_window/form1.h"

#include <QApplication>
#include <QCoreApplication>
#include <QStringList>
#include <QTemporaryDir>
#include <QDir>
#include <QFileDialog>
#include <QElapsedTimer>
#include <QFile>

#include <functional>
#include <gtest/gtest.h>
#include <thread>

namespace form1test {

// site.dat, res.dat and bin.dat of the sources in <folder>/Resources; the folder becomes the
// program folder.
inline void installSettingsFiles(const QString& folder) {
    paths::setProgramFolder(folder);
    QDir().mkpath(folder + "/Resources");
    for (const char* name : {"site.dat", "res.dat", "bin.dat"})
        QFile::copy(QString(TARVIK_SOURCE_RESOURCES) + "/" + name, folder + "/Resources/" + name);
    // The automatic firmware check after a read finds no server at once (a closed port).
    QFile site(folder + "/Resources/site.dat");
    QFile::setPermissions(site.fileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (site.open(QIODevice::ReadOnly)) {
        QByteArray text = site.readAll();
        site.close();
        text.replace("FirmwareServer=ftp.example.invalid", "FirmwareServer=127.0.0.1:1");
        if (site.open(QIODevice::WriteOnly | QIODevice::Truncate)) site.write(text);
        site.close();  // written out before it is read again
    }
    SiteSettings::reload();
}

// Runs the event loop until done() or the time is up; returns done().
inline bool waitFor(const std::function<bool()>& done, int ms = 5000) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

// Serves `sim` on <folder>/sim.sock and points TARVIK_SIMULATED_DEVICE at it until destroyed.
class SimServer {
public:
    SimServer(devsim::SimHidBackend& sim, const QString& folder) : server_(sim, folder + "/sim.sock") {
        listening_ = server_.listen();
        if (listening_) serving_ = std::thread([this] { server_.run(); });
        qputenv("TARVIK_SIMULATED_DEVICE", ("unix:" + folder + "/sim.sock").toLocal8Bit());
    }
    ~SimServer() {
        stop();
        qunsetenv("TARVIK_SIMULATED_DEVICE");
    }
    bool listening() const { return listening_; }
    // The simulator goes away (the device is unplugged).
    void stop() {
        server_.stop();
        if (serving_.joinable()) serving_.join();
    }

private:
    devsim::ReportServer server_;
    std::thread serving_;
    bool listening_ = false;
};

// One QApplication per test suite, a program folder of the test's own with the settings files,
// and the window's message boxes collected as "title: text".
template <class Base = ::testing::Test>
class WindowTest : public Base {
protected:
    static void SetUpTestSuite() { app = new QApplication(argc, argv); }
    static void TearDownTestSuite() {
        delete app;
        app = nullptr;
    }
    inline static QApplication* app = nullptr;
    inline static int argc = 1;
    inline static char arg0[] = "form1_window_test";
    inline static char* argv[] = {arg0, nullptr};

    QTemporaryDir folder;
    QStringList messages;
    QStringList questions; // the window's Yes/No and OK/Cancel questions, as "title: text"
    bool answer = true;    // what they are answered
    // The file dialogs the window opened that no test answers: cancelled, as a modal dialog in an
    // offscreen run would wait for ever (a log transfer ending late asks where to save it).
    QStringList fileDialogs;

    void SetUp() override {
        installSettingsFiles(folder.path());
        setWindowMessageHookForTests([this](const QString& title, const QString& text, WindowMessageIcon) {
            messages << title + ": " + text;
        });
        setWindowQuestionHookForTests([this](const QString& title, const QString& text) {
            questions << title + ": " + text;
            return answer;
        });
        setFileDialogHookForTests([this](QFileDialog& d) {
            fileDialogs << d.windowTitle();
            return QString();
        });
    }
    void TearDown() override {
        setWindowMessageHookForTests({});
        setWindowQuestionHookForTests({});
        setFileDialogHookForTests({});
    }
};

} // namespace form1test
