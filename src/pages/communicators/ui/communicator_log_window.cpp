/*
 * Shows the communicator log in a read-only text view and can mirror new records to a daily RTF
 * file. Stamped texts enter through ShowMsgInLogWindow, which moves itself to the UI thread and
 * optionally writes the file; append only touches the view. Both end in trim, which limits the
 * view and scrolls it down. The day file is extended in place by replacing its closing brace, so
 * it remains a complete document after each record.
 */
#include "pages/communicators/ui/communicator_log_window.h"

#include "core/error_log.h"
#include "core/paths.h"
#include "core/pump/pump_texts.h"
#include "link/usb_log/rtf_writer.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QMetaObject>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QThread>
#include <QVBoxLayout>

#include <exception>

namespace {

QString stamp(const QDateTime& t) {
    return QStringLiteral("%1:%2:%3")
        .arg(t.time().hour(), 2, 10, QChar('0'))
        .arg(t.time().minute(), 2, 10, QChar('0'))
        .arg(t.time().second(), 2, 10, QChar('0'));
}

const char* modelOfCode(int code) {
    switch (code) {
    case 8: return "Wendar";
    case 15: return "Yarlo";
    case 22: return "Zerkin";
    // Null means that no model name is replaced in the text.
    default: return nullptr;
    }
}

// The body of an RTF document of one text: between the header line and the closing brace.
QByteArray rtfBody(const QString& text) {
    const QByteArray doc = plainTextToRtf(text);
    const qsizetype start = doc.indexOf('\n') + 1;
    // With the first line break at index 40 and 60 bytes in all, start is 41 and 17 bytes remain,
    // which leaves out the final two.
    return doc.mid(start, doc.size() - start - 2);  // without "}\n"
}

} // namespace

CommunicatorLogWindow::CommunicatorLogWindow(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("commLogWindow"));
    auto* layout = new QVBoxLayout(this);
    view_ = new QTextEdit(this);
    view_->setObjectName(QStringLiteral("rtbCommLog"));
    view_->setReadOnly(true);
    view_->setLineWrapMode(QTextEdit::NoWrap);
    autoSave_ = new QCheckBox(pumpText("Save New Records to File automatically"), this);
    autoSave_->setObjectName(QStringLiteral("chkCommLogAutoSave"));
    saveButton_ = new QPushButton(pumpText("Save"), this);
    saveButton_->setObjectName(QStringLiteral("btnCommLogSave"));
    clearButton_ = new QPushButton(pumpText("Clear"), this);
    clearButton_->setObjectName(QStringLiteral("btnCommLogClear"));
    auto* row = new QHBoxLayout;
    row->addWidget(autoSave_);
    row->addStretch();
    row->addWidget(saveButton_);
    row->addWidget(clearButton_);
    layout->addWidget(view_, 1);
    layout->addLayout(row);
    connect(saveButton_, &QPushButton::clicked, this, &CommunicatorLogWindow::save);
    connect(clearButton_, &QPushButton::clicked, this, &CommunicatorLogWindow::clear);
}

QString CommunicatorLogWindow::dayFileName(const QDateTime& when) {
    const QDate d = when.date();
    // Month and day are padded to two digits, so the names sort in date order.
    return QStringLiteral("%1/Log Files/log_%2.%3.%4.rtf")
        .arg(paths::programFolder())
        .arg(d.year())
        .arg(d.month(), 2, 10, QChar('0'))
        .arg(d.day(), 2, 10, QChar('0'));
}

void CommunicatorLogWindow::ShowMsgInLogWindow(const QString& text) {
    if (QThread::currentThread() != thread()) {
        // Re-entered on the UI thread; the view is never touched from a worker.
        QMetaObject::invokeMethod(this, [this, text] { ShowMsgInLogWindow(text); }, Qt::QueuedConnection);
        return;
    }
    try {
        // Opening a file does not create its folder, so the folder has to exist before
        // appendToDayFile runs.
        QDir().mkpath(paths::programFolder() + QStringLiteral("/Log Files"));
        // Empty texts and bare line breaks go in unchanged, since a stamp would turn a spacer into
        // a record.
        if (text.isEmpty() || text == QLatin1String("\r\n")) {
            view_->moveCursor(QTextCursor::End);
            view_->insertPlainText(text);
            if (autoSave_->isChecked()) appendToDayFile(text);
        } else {
            QString shown = text;
            if (const char* model = modelOfCode(pageDeviceCode ? pageDeviceCode() : 0))
                shown.replace(QLatin1String(model), pumpText(model));
            // Taken once so that the view and the file carry the same time for a record.
            const QString time = stamp(now());
            view_->moveCursor(QTextCursor::End);
            view_->insertPlainText(time + QStringLiteral("->   ") + shown + QStringLiteral("\n"));
            if (autoSave_->isChecked()) appendToDayFile(time + QStringLiteral(":   ") + shown + QStringLiteral("\n"));
        }
        trim();
    } catch (const std::exception& e) {
        ErrorToFile(QStringLiteral("ShowMsgInLogWindow: ") + e.what());
        view_->clear();
    }
}

void CommunicatorLogWindow::append(const QString& text) {
    view_->moveCursor(QTextCursor::End);
    view_->insertPlainText(text);
    trim();
}

void CommunicatorLogWindow::trim() {
    // Lines held: the blocks, less the empty one after a closing line break.
    const QTextDocument* doc = view_->document();
    // "a\nb\n" makes three blocks, the last one empty, and counts as two lines.
    const int lines = doc->blockCount() - (doc->lastBlock().text().isEmpty() ? 1 : 0);
    // The whole view is emptied, the newest text included: 3400 lines stay, 3401 clear it. The day
    // file is not affected.
    if (lines > kMaxLines) view_->clear();
    view_->verticalScrollBar()->setValue(view_->verticalScrollBar()->maximum());
}

// The day file stays one RTF document: each text goes in before its closing brace.
void CommunicatorLogWindow::appendToDayFile(const QString& text) {
    QFile f(dayFileName(now()));
    // This mode creates a missing file and keeps the content of an existing one.
    if (!f.open(QIODevice::ReadWrite)) {
        ErrorToFile(QStringLiteral("ShowMsgInLogWindow: ") + f.fileName() + QStringLiteral(": ") + f.errorString());
        return;
    }
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const qint64 size = f.size();
    if (size == 0) {
        // A new file gets the complete document, header and closing brace included.
        f.write(plainTextToRtf(text));
        return;
    }
    if (size >= 2 && f.seek(size - 2) && f.read(2) == "}\n") {
        // Reading moved the position to the end, so it is set back to overwrite the old ending: in
        // a 100-byte file the new body starts at byte 98 and brings its own closing brace.
        f.seek(size - 2);
        f.write(rtfBody(text) + "}\n");
        return;
    }
    ErrorToFile(QStringLiteral("ShowMsgInLogWindow: ") + f.fileName() + QStringLiteral(" is no log file; not appended"));
}

void CommunicatorLogWindow::save() {
    if (view_->toPlainText().isEmpty()) {
        if (message) message(pumpText("Log is empty."), pumpText("Information"));
        return;
    }
    // An unset dialog callback acts like a cancelled one.
    const QString path = chooseSaveFile ? chooseSaveFile() : QString();
    if (path.isEmpty()) return;
    QSaveFile f(path);
    // The chosen file is replaced only by a successful commit, so a failed write leaves an earlier
    // file as it was.
    if (!f.open(QIODevice::WriteOnly) || f.write(plainTextToRtf(view_->toPlainText())) < 0 || !f.commit()) {
        ErrorToFile(QStringLiteral("Log window Save: ") + path + QStringLiteral(": ") + f.errorString());
        if (message) message(pumpText("Error: ") + f.errorString(), pumpText("Error"));
    }
}

// Empties the view only; records already in the day file stay there.
void CommunicatorLogWindow::clear() { view_->clear(); }
