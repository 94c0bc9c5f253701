#include "ui/dialogs/serial_setup.h"

#include "texts/text_tables.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

Form2::Form2(legacy::SerialSettings& settings, QStringList ports, QWidget* parent)
    : QDialog(parent), settings_(settings) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(texts::translate("Setup"));
    auto* form = new QFormLayout;
    port_ = new QComboBox(this);
    port_->setObjectName(QStringLiteral("comboBox1"));
    port_->setEditable(true);
    port_->setInsertPolicy(QComboBox::NoInsert);
    port_->setMinimumContentsLength(18);
    if (!ports.contains(settings.portPath)) ports.prepend(settings.portPath);
    port_->addItems(ports);
    port_->setCurrentText(settings.portPath);
    baud_ = new QComboBox(this);
    baud_->setObjectName(QStringLiteral("comboBox2"));
    baud_->addItems(legacy::baudRateChoices());
    const int rate = baud_->findText(QString::number(settings.BAUD_RATE));
    baud_->setCurrentIndex(rate >= 0 ? rate : baud_->findText(QStringLiteral("9600")));
    form->addRow(texts::translate("Port"), port_);
    form->addRow(texts::translate("Baud rate"), baud_);

    auto* ok = new QPushButton(texts::translate("OK"), this);
    ok->setObjectName(QStringLiteral("button1"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(texts::translate("CANCEL"), this);
    cancel->setObjectName(QStringLiteral("button2"));
    connect(ok, &QPushButton::clicked, this, &Form2::okClicked);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* root = new QVBoxLayout(this);
    root->addLayout(form);
    root->addLayout(buttons);
}

void Form2::okClicked() {
    const QString port = port_->currentText().trimmed();
    if (!port.isEmpty()) settings_.portPath = port;
    settings_.BAUD_RATE = baud_->currentText().toInt();
    accept();
}
