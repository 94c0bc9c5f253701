// Reads a simulated Gandor, Holmira or Quenta disk (a folder on a fake removable partition)
// through the start page's "Open Configuration" and shows its page, for screenshots:
//   controller_disk_preview gandor|holmira|quenta [VERSION] [PAGE ...]
// VERSION is the first line of "version.ini" (default V3.7 / V3.5 / V4.6); each named tab page
// is selected, outermost first. Not a test. Runs on the settings beside the built program.
#include "core/paths.h"
#include "devsim/models/legacy_disk_model.h"
#include "link/usb/legacy/old_usb_disk.h"
#include "link/usb/usb_link.h"
#include "ui/main_window/form1.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTabWidget>
#include <QTemporaryDir>

namespace {

void put(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) f.write(bytes);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    paths::setProgramFolder(TARVIK_BUILD_DIR);
    QStringList args;
    for (int i = 1; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
    const bool holmira = args.value(0) == QLatin1String("holmira");
    const bool quenta = args.value(0) == QLatin1String("quenta");
    QString version = args.value(1);
    if (!version.startsWith('V')) version = quenta ? "V4.6" : holmira ? "V3.5" : "V3.7";
    std::uint32_t minor = version.section('.', 1).toUInt();
    const int layout = quenta    ? (version.startsWith("V3") ? 2 : minor <= 2 ? 0 : 1)
                       : holmira ? (version.startsWith("V2") ? 0 : minor <= 3 ? 1 : 2)
                                 : (minor <= 1 ? 0 : minor <= 3 ? 1 : minor == 4 ? 2 : 3);
    // A machine with one removable partition (16 KiB, the Quenta's 8 KiB) mounted in a temporary folder.
    QTemporaryDir root;
    const QString sys = root.path() + "/sys/devices/sdb/sdb1", mount = root.path() + "/mnt";
    QDir().mkpath(sys);
    QDir().mkpath(root.path() + "/sys/dev/block");
    QDir().mkpath(mount);
    put(sys + "/size", quenta ? "16\n" : "32\n");
    put(sys + "/partition", "1\n");
    put(root.path() + "/sys/devices/sdb/removable", "1\n");
    QFile::link(sys, root.path() + "/sys/dev/block/8:17");
    put(root.path() + "/mountinfo", "36 25 8:17 / " + mount.toUtf8() + " rw - vfat /dev/sdb1 rw\n");
    devsim::writeLegacyDisk(mount, {version.toLatin1() + "\r\n",
                                    quenta    ? devsim::quentaDiskImage(layout)
                                    : holmira ? devsim::holmiraDiskImage(layout)
                                              : devsim::gandorDiskImage(layout),
                                    {}});

    Form1 window;
    window.show();
    window.setLegacyDiskSources({root.path() + "/mountinfo", root.path() + "/sys"});
    if (usb::UsbLink* link = window.usbLink()) link->OpeningUsbComManagement();
    for (int i = 2; i < args.size(); ++i) {
        QWidget* p = window.findChild<QWidget*>(args[i]);
        QWidget* stack = p ? p->parentWidget() : nullptr;
        if (auto* tabs = qobject_cast<QTabWidget*>(stack ? stack->parentWidget() : nullptr)) tabs->setCurrentWidget(p);
    }
    return app.exec();
}
