/*
 * Asks whether to prolong the remote connection and reports only a yes, through the Extend signal.
 * The dialog sends no request and keeps no timer itself; whoever shows it must connect to Extend.
 */
#include "ui/remote/remote_extend_request.h"

#include "texts/text_tables.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

RemoteExtendRequest::RemoteExtendRequest(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("RemoteExtendRequest"));
    setWindowTitle("[" + texts::translate("Remote Connection") + "] " + texts::translate("Connection Extend Request"));
    auto* text = new QLabel(texts::translate("Remote connection will be closed in less than 5 min. Extend for another 20 minutes?"), this);
    text->setWordWrap(true);
    auto* yes = new QPushButton(texts::translate("Yes"), this);
    yes->setObjectName(QStringLiteral("yesButton"));
    auto* no = new QPushButton(texts::translate("No"), this);
    no->setObjectName(QStringLiteral("noButton"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(yes);
    buttons->addWidget(no);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addLayout(buttons);
    // Extend is emitted before accept(), so directly connected slots run while the dialog is still
    // open. No, like Esc, ends in reject() without a signal.
    connect(yes, &QPushButton::clicked, this, [this] {
        emit Extend();
        accept();
    });
    connect(no, &QPushButton::clicked, this, &QDialog::reject);
}
