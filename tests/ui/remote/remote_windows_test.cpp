// The remote link's windows offscreen: the IMEI history, the log box's rules and its RTF save,
// "Admin Panel", the set-up wizard's start page and its own-server page, the extend question.
#include "core/error_log.h"
#include "core/paths.h"
#include "core/site_settings.h"
#include "link/remote/remote_manager.h"
#include "ui/remote/remote_config.h"
#include "ui/remote/remote_extend_request.h"
#include "ui/remote/remote_imei_history.h"
#include "ui/remote/remote_log_box.h"
#include "ui/remote/remote_manager_window.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

int argc = 1;
char arg0[] = "remote_windows_test";
char* argv[] = {arg0, nullptr};

struct NoHost final : ConnectionManagement::RemoteHost {
    void showMessage(MsgIcon, const QString&, const QString&) override {}
    void openCodeRequest(const QString&, int) override {}
};

class RemoteWindows : public ::testing::Test {
protected:
    void SetUp() override {
        if (!qApp) new QApplication(argc, argv);
        paths::setProgramFolder(dir.path());
        QDir().mkpath(dir.path() + "/Resources");
        ConnectionManagement::RemoteOptions o;
        o.networkCheck = [this](const QString&) { return network; };
        o.runTimers = false;
        manager = std::make_unique<ConnectionManagement::RemoteManager>(host, o);
    }
    void TearDown() override { manager.reset(); }
    QString historyFile() const { return dir.path() + "/Resources/imei.csv"; }
    void writeHistory(const QByteArray& text) {
        QFile f(historyFile());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    QByteArray readHistory() {
        QFile f(historyFile());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    template <class T>
    T* child(QWidget* w, const char* name) {
        return w->findChild<T*>(QLatin1String(name));
    }

    QTemporaryDir dir;
    NoHost host;
    bool network = true;
    std::unique_ptr<ConnectionManagement::RemoteManager> manager;
};

QByteArray imei(int n) { return QByteArray::number(100000000000000LL + n); }

TEST_F(RemoteWindows, ImeiHistoryKeepsSixNewestFirstAndOnlyFifteenDigitImeis) {
    writeHistory(imei(1) + '\n' + imei(2) + '\n' + imei(3) + '\n' + imei(4) + '\n' + imei(5) + '\n' + imei(6) + '\n');
    // Using the fourth: it first, then the first, second, third and fifth.
    ASSERT_TRUE(remote_imei::remember(QString::fromLatin1(imei(4))));
    EXPECT_EQ(readHistory(), imei(4) + '\n' + imei(1) + '\n' + imei(2) + '\n' + imei(3) + '\n' + imei(5) + '\n');
    // A new one pushes the oldest out; never more than six.
    ASSERT_TRUE(remote_imei::remember(QString::fromLatin1(imei(7))));
    ASSERT_TRUE(remote_imei::remember(QString::fromLatin1(imei(8))));
    EXPECT_EQ(remote_imei::load().size(), 6);
    EXPECT_EQ(remote_imei::load().front(), QString::fromLatin1(imei(8)));

    // A bad line is skipped (and logged); a bad IMEI is never stored.
    writeHistory("12345\n" + imei(1) + "\n1234567890123456\nabcdefghijklmno\n" + imei(2) + '\n');
    EXPECT_EQ(remote_imei::load(), (QStringList{QString::fromLatin1(imei(1)), QString::fromLatin1(imei(2))}));
    EXPECT_FALSE(remote_imei::remember("12345678901234"));
    EXPECT_FALSE(remote_imei::remember("12345678901234x"));
    EXPECT_EQ(remote_imei::load().size(), 2);
    // A missing folder is made.
    QDir(dir.path() + "/Resources").removeRecursively();
    ASSERT_TRUE(remote_imei::remember(QString::fromLatin1(imei(9))));
    EXPECT_EQ(readHistory(), imei(9) + '\n');
}

TEST_F(RemoteWindows, LogBoxRules) {
    RemoteLogBox box;
    box.add("10:00:00 Connecting to Remote Server...");
    box.add("10:00:01 [A]Sent --> Ping.");
    box.add("10:00:02 ...45%");
    box.add("10:00:03 ...50%");
    box.add("10:00:04 Config is uploaded successfully.");
    // The line after a progress line takes its place, as the next progress line does.
    EXPECT_EQ(box.lines(), (QStringList{"10:00:00 Connecting to Remote Server...", "10:00:04 Config is uploaded successfully."}));
    box.advanced = true;
    box.add("10:00:05 [A]Sent --> Ping.");
    EXPECT_EQ(box.lines().last(), "10:00:05 Sent --> Ping.");
    box.enabled = false;
    EXPECT_FALSE(box.add("10:00:06 hidden"));
    EXPECT_EQ(box.lines().size(), 3);
    box.enabled = true;
    box.clear();
    for (int i = 0; i < RemoteLogBox::kMaxLines; ++i) box.add(QString("10:00:00 line %1").arg(i));
    box.add("10:00:07 after");
    EXPECT_EQ(box.lines(), (QStringList{"Log Cleared...", "10:00:07 after"}));
}

TEST_F(RemoteWindows, AdminPanelStartsOnlyWithUsableInputsAndSavesItsLogAsRtf) {
    writeHistory(imei(3) + '\n' + imei(2) + '\n');
    RemoteManagerWindow w(*manager);
    QStringList errors;
    w.showError = [&](const QString& title, const QString& text) { errors << title + "|" + text; };
    w.show();
    auto* imeis = child<QComboBox>(&w, "imei");
    ASSERT_NE(imeis, nullptr);
    EXPECT_EQ(imeis->count(), 2);
    EXPECT_EQ(imeis->currentText(), QString::fromLatin1(imei(3)));
    EXPECT_EQ(child<QPushButton>(&w, "mainButton")->text(), "Connect");
    child<QComboBox>(&w, "serverType")->setCurrentIndex(RemoteManagerWindow::LocalServer);
    EXPECT_EQ(child<QPushButton>(&w, "mainButton")->text(), "Run");
    EXPECT_TRUE(child<QLineEdit>(&w, "port")->isVisible());
    EXPECT_FALSE(imeis->isVisible());

    // The log: progress lines overwrite each other; the advanced switch shows the "[A]" lines.
    manager->LogEntrie("...45%", false);
    manager->LogEntrie("...50%", false);
    manager->LogEntrie("Sent --> Ping.", true);
    auto* box = child<QPlainTextEdit>(&w, "remoteLog");
    EXPECT_FALSE(box->toPlainText().contains("45%"));
    EXPECT_TRUE(box->toPlainText().contains("50%"));
    EXPECT_FALSE(box->toPlainText().contains("Ping"));
    child<QPushButton>(&w, "advancedLog")->click();
    EXPECT_EQ(child<QPushButton>(&w, "advancedLog")->text(), "Simplified Log");
    manager->LogEntrie("Sent --> Ping. {1}", true);
    EXPECT_TRUE(box->toPlainText().contains("Sent --> Ping. {1}"));
    EXPECT_FALSE(box->toPlainText().contains("[A]"));
    child<QPushButton>(&w, "logEnabled")->click();
    EXPECT_EQ(child<QPushButton>(&w, "logEnabled")->text(), "Log Disabled");
    EXPECT_FALSE(child<QPushButton>(&w, "advancedLog")->isEnabled());
    manager->LogEntrie("while off", false);
    EXPECT_FALSE(box->toPlainText().contains("while off"));
    child<QPushButton>(&w, "logEnabled")->click();

    if (QStandardPaths::findExecutable("unrtf").isEmpty()) GTEST_SKIP() << "unrtf is not installed";
    const QString name = dir.path() + "/remote.rtf";
    w.askSaveFileName = [&] { return name; };
    child<QPushButton>(&w, "saveLog")->click();
    EXPECT_TRUE(box->toPlainText().endsWith("Log saved to file."));
    QProcess p;
    p.start("unrtf", {"--text", name});
    ASSERT_TRUE(p.waitForFinished(10000));
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    QFile saved(name);
    saved.open(QIODevice::ReadOnly);
    EXPECT_TRUE(out.contains("Advanced Log Enabled.")) << out.toStdString() << saved.readAll().toStdString();
    EXPECT_TRUE(out.contains("Sent --> Ping. {1}")) << out.toStdString();
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(RemoteWindows, WizardNoticesByModelAndTheOwnServerPortRule) {
    RemoteConfig w(*manager);
    QStringList boxes;
    w.showMessage = [&](const QString& title, const QString& text, bool) { boxes << title + "|" + text; };
    w.setModels({"Morvik", "Gandor", "Vitrol", "Talvane", "Korvin"});
    w.show();
    EXPECT_EQ(w.size(), QSize(765, 545));
    auto* model = child<QComboBox>(&w, "wizardModel");
    auto* moduleChoice = child<QRadioButton>(&w, "modeModule");
    EXPECT_TRUE(w.nextEnabled());
    EXPECT_TRUE(w.notice().isEmpty());
    EXPECT_FALSE(moduleChoice->isVisible());
    struct Case {
        const char* model;
        bool next;
        QString notice;
    };
    const Case cases[] = {
        {"Gandor", false, "Remote Connection with Tarvik is not available for Gandor"},
        {"Korvin", false, "Remote Connection with Tarvik is not available for Korvin"},
        {"Vitrol", true, "Remote Connection with Tarvik is available only for Vitrol version 11.08.xx and up"},
        {"Morvik", true, ""},
    };
    for (const Case& c : cases) {
        model->setCurrentText(c.model);
        EXPECT_EQ(w.nextEnabled(), c.next) << c.model;
        EXPECT_EQ(w.notice(), c.notice) << c.model;
    }
    // The Ethernet module only for the models that have one; another model falls back to the relay.
    model->setCurrentText("Talvane");
    EXPECT_TRUE(moduleChoice->isVisible());
    moduleChoice->click();
    EXPECT_TRUE(w.notice().startsWith("Specified connection type is available only if Crovan-ALARM is connected to device"));
    model->setCurrentText("Morvik");
    EXPECT_TRUE(child<QRadioButton>(&w, "modeRelay")->isChecked());

    // Own server: "Run" only while the port box holds a number.
    child<QRadioButton>(&w, "modeServer")->click();
    child<QPushButton>(&w, "wizardNext")->click();
    auto* port = child<QLineEdit>(&w, "wizardPort");
    auto* run = child<QPushButton>(&w, "wizardRun");
    ASSERT_TRUE(port && run);
    EXPECT_TRUE(port->isVisible());
    EXPECT_TRUE(run->isEnabled());
    port->setText("50a0");
    EXPECT_FALSE(run->isEnabled());
    port->setText("");
    EXPECT_FALSE(run->isEnabled());
    port->setText("5000");
    EXPECT_TRUE(run->isEnabled());
    EXPECT_EQ(child<QLabel>(&w, "wizardServerState")->text(), "Offline");
    child<QPushButton>(&w, "serverContinue")->click();
    EXPECT_EQ(boxes, QStringList{"Information|It is necessary to run Tarvik as a server before proceeding."});
    network = false;
    boxes.clear();
    run->click();
    EXPECT_EQ(boxes, QStringList{"Warning|Can not run TCP/IP server: no internet connection"});
    EXPECT_FALSE(manager->linkActive());

    // Relay page: an empty IMEI is refused before anything starts.
    network = true;
    boxes.clear();
    child<QPushButton>(&w, "serverBack")->click();
    child<QRadioButton>(&w, "modeRelay")->click();
    child<QPushButton>(&w, "wizardNext")->click();
    child<QPushButton>(&w, "relayConnect")->click();
    EXPECT_EQ(boxes, QStringList{"Information|Can not connect to remote server: IMEI number is not provided."});
}

TEST_F(RemoteWindows, ExtendQuestionYesExtendsNoCloses) {
    for (bool yes : {true, false}) {
        RemoteExtendRequest q;
        int extends = 0;
        QObject::connect(&q, &RemoteExtendRequest::Extend, [&] { ++extends; });
        q.show();
        EXPECT_EQ(q.windowTitle(), "[Remote Connection] Connection Extend Request");
        child<QPushButton>(&q, yes ? "yesButton" : "noButton")->click();
        EXPECT_EQ(extends, yes ? 1 : 0);
        EXPECT_FALSE(q.isVisible());
    }
}

} // namespace
