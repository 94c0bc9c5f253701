// The real program as a process, in a program folder of its own (a copy of the executable).
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>

namespace {

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(path.left(path.lastIndexOf('/')));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The error log's text of today (and of any other day the run may have crossed into).
QByteArray errorLog(const QString& folder) {
    QByteArray all;
    const QDir dir(folder + "/Log Files/Errors");
    for (const QString& name : dir.entryList({"Err_*.txt"}, QDir::Files)) all += readFile(dir.filePath(name));
    return all;
}

bool waitFor(const std::function<bool()>& done, int ms) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms) return false;
        QThread::msleep(20);
    }
    return true;
}

} // namespace

TEST(TarvikProgram, SigtermWhileTheStartUpMessageIsOpenEndsTheProcessAndLeavesBinDatAsItWas) {
    QTemporaryDir folder;
    const QString program = folder.filePath("tarvik");
    ASSERT_TRUE(QFile::copy(TARVIK_PROGRAM, program));
    const QString resources = folder.filePath("Resources");
    writeFile(resources + "/res.dat", readFile(TARVIK_SOURCE_RESOURCES "/res.dat"));
    writeFile(resources + "/site.dat", readFile(TARVIK_SOURCE_RESOURCES "/site.dat"));
    // Over the size limit: the start-up message "bin.dat: file too large" opens inside the load.
    const QByteArray binDat = "Saving=on\r\nAutoUpdateCheck=off\r\n" + QByteArray(1024 * 1024 + 7, '\n');
    writeFile(resources + "/bin.dat", binDat);

    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.remove("TARVIK_SIMULATED_DEVICE");
    p.setProcessEnvironment(env);
    p.start(program, {});
    ASSERT_TRUE(p.waitForStarted(10000));
    // The problem is logged just before the message opens.
    ASSERT_TRUE(waitFor([&] { return errorLog(folder.path()).contains("SoftwareSetupFromFile: bin.dat: file too large"); },
                        20000))
        << p.readAllStandardError().toStdString();
    QThread::msleep(300);
    ASSERT_EQ(p.state(), QProcess::Running);
    ::kill(pid_t(p.processId()), SIGTERM);
    ASSERT_TRUE(p.waitForFinished(15000)) << "the process still runs after SIGTERM";
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_EQ(readFile(resources + "/bin.dat"), binDat);
    EXPECT_FALSE(QFile::exists(resources + "/bin.dat.bad"));
}
