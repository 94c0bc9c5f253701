#include "ui/dialogs/usb_log/hid_manager_window.h"

#include "core/error_log.h"
#include "link/usb_log/rtf_writer.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSaveFile>
#include <QScrollBar>
#include <QTextCursor>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

namespace {
QPointer<HidManagerWindow> g_window;

QToolButton* makeButton(QWidget* parent, const char* name) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}
} // namespace

HidManagerWindow::HidManagerWindow(UsbConnectionLog& log, QWidget* owner)
    : QWidget(owner, Qt::Window), log_(log), box_([&log] { return log.now(); }) {
    setObjectName("HidManagerWindow");
    setAttribute(Qt::WA_DeleteOnClose);
    resize(640, 420);

    auto* headerPanel = new QWidget(this);
    headerPanel->setObjectName("panel1");
    auto* row = new QHBoxLayout(headerPanel);
    header_ = new QLabel(headerPanel);
    header_->setObjectName("label1");
    QFont f = header_->font();
    f.setBold(true);
    header_->setFont(f);
    row->addWidget(header_);
    row->addStretch();
    logOff_ = makeButton(headerPanel, "LogEnabledButton");        // shown while the log is on
    logOn_ = makeButton(headerPanel, "LogDisabledButton");        // shown while the log is off
    advancedOn_ = makeButton(headerPanel, "SimplifiedLogButton"); // shown in the simple view
    advancedOff_ = makeButton(headerPanel, "AdvancedLogButton");  // shown in the advanced view
    clear_ = makeButton(headerPanel, "ClearLogButton");
    save_ = makeButton(headerPanel, "SaveLogButton");
    for (QToolButton* b : {logOff_, logOn_, advancedOn_, advancedOff_, clear_, save_}) row->addWidget(b);

    text_ = new QPlainTextEdit(this);
    text_->setObjectName("richTextBox1");
    text_->setReadOnly(true);
    text_->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(headerPanel);
    layout->addWidget(text_);

    connect(logOff_, &QToolButton::clicked, this, [this] { setLogEnabled(false); });
    connect(logOn_, &QToolButton::clicked, this, [this] { setLogEnabled(true); });
    connect(advancedOn_, &QToolButton::clicked, this, [this] { setAdvanced(true); });
    connect(advancedOff_, &QToolButton::clicked, this, [this] { setAdvanced(false); });
    connect(clear_, &QToolButton::clicked, this, [this] { clearLog(); });
    connect(save_, &QToolButton::clicked, this, [this] { saveLogAs(); });

    askSaveFileName = [this] {
        return QFileDialog::getSaveFileName(this, word("Save Log As..."), QString(), "RTF Files(*.rtf)");
    };

    applyWords({});
    log_.attachView();
    updateButtons();
    timer1.setInterval(100);
    connect(&timer1, &QTimer::timeout, this, &HidManagerWindow::showQueued);
    timer1.start();
}

HidManagerWindow::~HidManagerWindow() {
    log_.detachView();
}

HidManagerWindow* HidManagerWindow::current() {
    return g_window.data();
}

HidManagerWindow* HidManagerWindow::OpenManagerWindow(QWidget* owner, UsbConnectionLog& log) {
    if (!g_window) {
        g_window = new HidManagerWindow(log, owner);
        g_window->applyWords(log.words());
        g_window->show();
        log.ShowMessage("clear");
    } else {
        g_window->setWindowState(g_window->windowState() & ~Qt::WindowMinimized);
        g_window->show();
        g_window->raise();
    }
    return g_window.data();
}

void HidManagerWindow::RenewHIDManagerText(const QHash<QString, QString>& words, UsbConnectionLog& log) {
    log.setWords(words);
    if (g_window) g_window->applyWords(words);
}

QString HidManagerWindow::word(const char* english) const {
    const QString key = QString::fromUtf8(english);
    return words_.value(key, key);
}

void HidManagerWindow::applyWords(const QHash<QString, QString>& words) {
    words_ = words;
    setWindowTitle(word("Admin Panel"));
    header_->setText(word("USB Connection Management"));
    logOff_->setText(word("Log Enabled"));
    logOn_->setText(word("Log Disabled"));
    advancedOn_->setText(word("Simplified Log"));
    advancedOff_->setText(word("Advanced Log"));
    clear_->setText(word("Clear Log"));
    clear_->setToolTip(word("Clear Log"));
    save_->setText(word("Save Log As..."));
    save_->setToolTip(word("Save Log As..."));
}

void HidManagerWindow::updateButtons() {
    logOff_->setVisible(box_.AddLogEnabled);
    logOn_->setVisible(!box_.AddLogEnabled);
    advancedOn_->setVisible(!box_.AdvancedLogEnabled);
    advancedOff_->setVisible(box_.AdvancedLogEnabled);
    advancedOn_->setEnabled(box_.AddLogEnabled);
    advancedOff_->setEnabled(box_.AddLogEnabled);
    log_.setViewFilter(box_.AddLogEnabled, box_.AdvancedLogEnabled);
}

void HidManagerWindow::showQueued() {
    try {
        std::deque<QString> lines = log_.takeQueued();
        if (lines.empty()) return;
        for (const QString& line : lines) {
            switch (box_.print(line)) {
            case UsbLogBox::Change::None:
                break;
            case UsbLogBox::Change::Reset:
                text_->setPlainText(box_.text());
                break;
            case UsbLogBox::Change::Appended: {
                QTextCursor c(text_->document());
                c.movePosition(QTextCursor::End);
                c.insertText(box_.appended());
                break;
            }
            }
        }
        text_->moveCursor(QTextCursor::End);
        if (!log_.hasQueued()) text_->verticalScrollBar()->setValue(text_->verticalScrollBar()->maximum());
    } catch (const std::exception& e) {
        ErrorToFile(QString("HidManagerWindow: ") + e.what());
    }
}

QString HidManagerWindow::boxText() const {
    return text_->toPlainText();
}

void HidManagerWindow::setLogEnabled(bool on) {
    box_.AddLogEnabled = on;
    box_.appendDirect(log_.timePrefix() + word(on ? "Log Enabled" : "Log Disabled"));
    QTextCursor c(text_->document());
    c.movePosition(QTextCursor::End);
    c.insertText(box_.appended());
    updateButtons();
}

void HidManagerWindow::setAdvanced(bool on) {
    box_.AdvancedLogEnabled = on;
    log_.windowEntry(word(on ? "Advanced Log Enabled." : "Advanced Log Disabled."));
    updateButtons();
}

void HidManagerWindow::clearLog() {
    box_.clear();
    text_->clear();
    log_.windowEntry(word("Log Cleared"));
}

void HidManagerWindow::saveLogAs() {
    const QString name = askSaveFileName ? askSaveFileName() : QString();
    if (name.isEmpty()) return;
    QSaveFile f(name);
    const QByteArray rtf = plainTextToRtf(text_->toPlainText());
    // commit() does not report a flush that stopped half-way: flush first.
    if (!f.open(QIODevice::WriteOnly) || f.write(rtf) != rtf.size() || !f.flush() || !f.commit()) {
        ErrorToFile("Save Log As: " + name + ": " + f.errorString());
        return;
    }
    log_.windowEntry(word("Log saved to file."));
}
