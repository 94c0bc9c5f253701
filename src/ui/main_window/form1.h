#pragma once
// The main window: it owns the shared buffer and the per-model structures, builds the controls,
// runs the load sequence and the shut-down order.
#include "core/device_page_record.h"

#include <QMainWindow>
#include <memory>

class QApplication;
class StatusPumpBinding;

class Form1 : public QMainWindow {
    Q_OBJECT
public:
    Form1();
    ~Form1() override;

    SharedBuffer& buffer() { return *buf99; }
    // The status pump with the main-window timers and the window-level state they share.
    StatusPumpBinding& statusPump() { return *statusPump_; }

private:
    // Builds every control of the window (form1_components.cpp).
    void InitializeComponent();

    std::unique_ptr<SharedBuffer> buf99;
    std::unique_ptr<StatusPumpBinding> statusPump_;
};

// Program entry after the application object exists: checks the settings files, shows the
// window and runs the event loop. Returns the process exit status.
int runTarvik(QApplication& app);
