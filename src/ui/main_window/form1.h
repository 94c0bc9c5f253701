#pragma once
// The main window: it owns the shared buffer and the per-model structures, builds the controls,
// runs the load sequence and the shut-down order.
#include "core/device_page_record.h"
#include "ui/main_window/form1_ui.h"

#include <QMainWindow>
#include <memory>

class QApplication;

class Form1 : public QMainWindow {
    Q_OBJECT
public:
    Form1();
    ~Form1() override;

    SharedBuffer& buffer() { return *buf99; }
    Form1Ui& components() { return *ui; } // the outline built by InitializeComponent

private:
    // Builds every control of the window (form1_components.cpp).
    void InitializeComponent();

    std::unique_ptr<SharedBuffer> buf99;
    std::unique_ptr<Form1Ui> ui;
};

// Program entry after the application object exists: checks the settings files, shows the
// window and runs the event loop. Returns the process exit status.
int runTarvik(QApplication& app);
