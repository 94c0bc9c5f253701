// The window's update check against a loopback update folder, answered "Yes": the download prompt
// shows, a verified installer closes it as "Downloaded. Ready to install..." and is opened; one
// that does not verify closes it without that and is never opened.
#include "core/services/loopback_http_server.h"
#include "core/services/test_keys.h"
#include "core/services/update_check.h"
#include "form1_sim_support.h"
#include "ui/dialogs/form4.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using form1test::waitFor;

// Records the download prompt of the window as it shows and as it closes.
struct ShownPrompts : QObject {
    QString title, lastText;
    bool accepted = false, finished = false;
    bool eventFilter(QObject* o, QEvent* e) override {
        auto* f = qobject_cast<Form4*>(o);
        if (f && e->type() == QEvent::Show && !f->property("watched").toBool()) {
            f->setProperty("watched", true);
            title = f->windowTitle();
            QObject::connect(f, &QDialog::finished, this, [this, f] {
                lastText = f->findChild<QLabel*>("InfoMsg")->text();
                accepted = f->ContinueOrClose;
                finished = true;
            });
        }
        return false;
    }
};

class Form1Update : public form1test::WindowTest<> {
protected:
    TestKeyPair key;
    const QByteArray installer = QByteArray("installer ") + QByteArray(70000, 'i');

    void SetUp() override {
        form1test::WindowTest<>::SetUp();
        // The installation trusts the test key (site.dat holds the PEM body on one line).
        QFile site(folder.path() + "/Resources/site.dat");
        ASSERT_TRUE(site.open(QIODevice::ReadOnly));
        QByteArray text = site.readAll();
        site.close();
        QByteArray body = key.publicPem();
        body.replace("-----BEGIN PUBLIC KEY-----", "").replace("-----END PUBLIC KEY-----", "").replace("\n", "");
        const qsizetype at = text.indexOf("\nUpdateSigningKey=");
        ASSERT_GE(at, 0);
        const qsizetype end = text.indexOf('\n', at + 1);
        text.replace(at + 1, end - at - 1, "UpdateSigningKey=" + body);
        ASSERT_TRUE(site.open(QIODevice::WriteOnly | QIODevice::Truncate));
        site.write(text);
        site.close();
        SiteSettings::reload();
        update::UpdateChecker::allowPlainHttpToLoopbackForTests(true);
    }
    void TearDown() override {
        update::UpdateChecker::allowPlainHttpToLoopbackForTests(false);
        update::UpdateChecker::removeLeftoverDownloads();
        form1test::WindowTest<>::TearDown();
    }
};

TEST_F(Form1Update, VerifiedInstallerClosesTheDownloadAsReadyToInstall) {
    const struct {
        const char* name;
        QByteArray signedBytes;  // what the signature covers
        bool ready;
    } cases[] = {{"verified", installer, true}, {"tampered", installer + "x", false}};
    for (const auto& c : cases) {
        LoopbackHttpServer folderServer;
        folderServer.serve("tarvik_version.txt", "v99.0.0\r\n");
        folderServer.serve("update_setup.exe", installer);
        folderServer.serve("update_setup.exe.sig", key.sign(c.signedBytes));
        Form1 w;
        w.show();
        QStringList opened;
        w.setFileOpenerForTests([&](const QString& path) {
            opened << path;
            return true;
        });
        // The automatic check of the start (against the shipped folder) ends first.
        ASSERT_TRUE(waitFor([&] { return !w.updateChecker()->busy(); }, 10000));
        messages.clear();
        w.tarvikSettings.remoteFTPaddress = folderServer.baseUrl();
        // "Yes" to "New Tarvik version is currently available!!!" (a modal window).
        QTimer yes;
        QObject::connect(&yes, &QTimer::timeout, [] {
            for (QWidget* t : QApplication::topLevelWidgets())
                if (t->objectName() == "ShowMsgForm" && t->isVisible())
                    if (auto* next = t->findChild<QPushButton*>("next")) next->click();
        });
        yes.start(20);
        w.RunUpdate_label_Click();

        // The download prompt shows; how it closes is recorded as it closes.
        ShownPrompts prompts;
        qApp->installEventFilter(&prompts);
        ASSERT_TRUE(waitFor([&] { return prompts.finished; }, 10000)) << c.name << messages.join("\n").toStdString();
        qApp->removeEventFilter(&prompts);
        EXPECT_EQ(prompts.title, "Downloading...") << c.name;
        const bool accepted = prompts.accepted;
        const QString lastText = prompts.lastText;
        EXPECT_EQ(accepted, c.ready) << c.name;
        EXPECT_EQ(lastText == "Downloaded. Ready to install...", c.ready) << lastText.toStdString();
        EXPECT_EQ(opened.size(), c.ready ? 1 : 0) << c.name;
        if (!c.ready) EXPECT_TRUE(messages.contains("Information: Update donwload process was cancelled or corrupted."))
            << messages.join("\n").toStdString();
        messages.clear();
    }
}

} // namespace
