#include "ui/main_window/form1.h"

#include "core/paths.h"
#include "ui/status/status_pump_binding.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QStatusBar>

Form1::Form1() : buf99(std::make_unique<SharedBuffer>()) {
    buf99->reset();
    InitializeComponent();
    setObjectName("Form1");
    resize(776, 695);
    statusBar()->setObjectName("statusStrip1");
    statusBar()->setStyleSheet("QStatusBar { background-color: rgb(31, 54, 90); }");
    statusPump_ = std::make_unique<StatusPumpBinding>(*buf99);
    statusPump_->widgets().window = this;
    statusPump_->start();  // pump 100 ms, change blink 500 ms
}

Form1::~Form1() = default;

int runTarvik(QApplication& app) {
    paths::initProgramFolder();
    for (const char* name : {"res.dat", "bin.dat"}) {
        if (!QFileInfo::exists(paths::resourcePath(name))) {
            QMessageBox::critical(nullptr, "Error",
                                  "Can not start Tarvik software - corrupted or missing data files.");
            return 1;
        }
    }
    Form1 window;
    window.show();
    return app.exec();
}
