// Shows the start page and the header strip driven by the real status pump, for screenshots.
#include "core/device_page_record.h"
#include "ui/start_page/indication_management.h"
#include "ui/status/status_pump_binding.h"

#include <QApplication>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle("Tarvik");
    window.resize(776, 520);
    auto* layout = new QVBoxLayout(&window);
    auto* header = new QWidget;
    header->setFixedHeight(70);
    header->setStyleSheet("background-color: rgb(31, 54, 90);");
    auto* strip = new QToolBar;
    auto* status = new QPushButton("...");
    auto* bar = new QProgressBar;
    bar->setFixedWidth(100);
    strip->addWidget(status);
    strip->addWidget(bar);
    auto* startPage = new QWidget;
    layout->addWidget(header);
    layout->addWidget(strip);
    layout->addWidget(startPage, 1);

    auto buf = std::make_unique<SharedBuffer>();
    buf->reset();
    IndicationManagement im;
    im.BackGroundReference(startPage);
    im.HeaderReference(header);
    StatusPumpBinding binding(*buf);
    PumpWidgets& w = binding.widgets();
    w.window = &window;
    w.statusButton = status;
    w.progressBar = bar;
    w.indication = &im;

    im.StartPageUsbDevState(1);
    im.StartPageUsbDevName("Morvik");
    im.StartPageUsbDevFw("V7.03.01");
    im.HeaderDevName("Morvik");
    im.HeaderDevFw("firmware: V7.03.01");
    im.HeaderDevState(1);
    im.HeaderRemoteConfig(1);
    im.DeviceTime("2026-12-21 21:30");
    im.StartPageRemoteDevState(3);
    im.StarPageRemoteServerType(1);
    im.StarPageRemoteServerState(1);
    postPageState(buf->records[0], PageStateCode::ReadingSettings);
    postProgress(buf->records[0], 200, 120);
    postPageState(buf->records[1], PageStateCode::ReadOk);
    binding.start();
    window.show();
    return app.exec();
}
