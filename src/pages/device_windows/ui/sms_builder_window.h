#pragma once
// The SMS command builder's window (ConfigureSMS, "QR Code Generator"): the parameter rows of the
// shown Mavlet page grouped by section (double-click selects a row), the SMS texts they make, the
// output command, and the QR code of any of them. It follows the window's edits through its
// refresh timer.
#include "pages/device_windows/sms_builder.h"

#include <QDialog>
#include <QList>
#include <QPointer>

#include <functional>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;

struct SmsBuilderSource {
    // The rows and the command of the shown page (empty for another model).
    std::function<QList<SmsParameter>()> parameters;
    std::function<SmsCommand()> command;
    std::function<QString()> password;      // GetActivePass
    std::function<QString()> factorySms;
    std::function<QString(const char* english)> tr;
    std::function<void(const QString& text, const QString& title, bool error)> message;
};

class SmsBuilderWindow final : public QDialog {
    Q_OBJECT
public:
    SmsBuilderWindow(SmsBuilderSource source, QWidget* parent);
    ~SmsBuilderWindow() override;

    // RenewQrGeneratorList (1 values changed, 2 the password may have changed) and
    // RenewQrGeneratorCommands; the refresh timer takes them.
    void renew(int what);

    // ---- for tests ----
    QStringList messageTexts() const;
    QString commandShown() const;
    QTreeWidget* list() const { return list_; }
    // Toggles the row (as a double-click does).
    void toggleRow(int row);
    void selectAll();
    void removeAll();
    // 1 shown, 0 failed.
    int GenerateQrCode(const QString& text, const QString& caption);
    const QImage& qrImage() const { return qr_; }

private:
    void GenerateListView();
    void RenewListView();
    void RenewCommandView();
    void RenewSMSmessages();
    void refreshTick();
    QString text(const char* english) const;
    void warn(const QString& t);

    SmsBuilderSource source_;
    QString smsPassword;
    QList<SmsParameter> params_;
    QList<int> selected_;
    SmsCommand command_;
    QTreeWidget* list_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    QVBoxLayout* messagesBox_ = nullptr;
    QList<QPlainTextEdit*> messages_;
    QList<QWidget*> extraRows_;
    QPlainTextEdit* commandBox_ = nullptr;
    QLabel* qrCaption_ = nullptr;
    QLabel* qrPicture_ = nullptr;
    QLabel* qrInfo_ = nullptr;
    QTimer* timer_ = nullptr;
    QImage qr_;
    int renewList_ = 0;
    bool renewCommands_ = false;
};
