#include "link/usb_log/usb_log_box.h"

#include "link/usb_log/usb_log_file.h"

UsbLogBox::UsbLogBox(Now now) : now_(std::move(now)) {}

void UsbLogBox::clear() {
    text_.clear();
    lines_ = 0;
}

void UsbLogBox::appendDirect(const QString& line) {
    appended_ = line + "\n";
    text_ += appended_;
    lines_ += int(appended_.count(QChar('\n')));
}

UsbLogBox::Change UsbLogBox::print(const QString& line) {
    if (line == "clear") {
        clear();
        return Change::Reset;
    }
    bool reset = false;
    // The box counts its lines as its text splits: n line breaks give n + 1 lines.
    if (lines_ + 1 > kMaxLines) {
        appendToUsbLogFile(text_, now_());
        text_ = "Log Cleared...\n";
        lines_ = 1;
        reset = true;
    }
    const bool advanced = line.startsWith("[A]");
    if ((advanced && !AdvancedLogEnabled) || !AddLogEnabled) return reset ? Change::Reset : Change::None;
    appendDirect(advanced ? line.mid(3) : line);
    return reset ? Change::Reset : Change::Appended;
}
