#include "ui/dialogs/show_msg_form.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>

ShowMsgForm::ShowMsgForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ShowMsgForm"));
    setModal(true);
}

void ShowMsgForm::setVisible(bool visible) {
    if (visible && !loaded_) load();
    QDialog::setVisible(visible);
}

void ShowMsgForm::load() {
    loaded_ = true;
    setWindowTitle(title_str);
    setFixedSize(420, 230);
    text_ = new QPlainTextEdit(Pranesimas_str, this);
    text_->setObjectName(QStringLiteral("Pranesimas"));
    text_->setReadOnly(true);
    text_->setGeometry(10, 10, 400, 140);
    box_ = new QCheckBox(doNotAsk_str, this);
    box_->setObjectName(QStringLiteral("doNotAsk"));
    box_->setGeometry(10, 160, 400, 22);
    next_ = new QPushButton(next_str, this);
    next_->setObjectName(QStringLiteral("next"));
    next_->setGeometry(190, 192, 105, 28);
    next_->setVisible(!next_str.isEmpty());
    next_->setDefault(true);
    stop_ = new QPushButton(stop_str, this);
    stop_->setObjectName(QStringLiteral("stop"));
    stop_->setGeometry(305, 192, 105, 28);
    connect(next_, &QPushButton::clicked, this, [this] { press(true); });
    connect(stop_, &QPushButton::clicked, this, [this] { press(false); });
}

void ShowMsgForm::press(bool accept) {
    StartDownload = accept;
    DoNotAsk = box_->isChecked();
    if (accept) QDialog::accept();
    else QDialog::reject();
}
