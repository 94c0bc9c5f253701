#include "pages/alarm_panels/ui/zone_schematics_window.h"

#include "core/paths.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

QStringList zoneSchematicsCaptions() {
    return {QStringLiteral("Type1 (no ATZ mode)"), QStringLiteral("Type2 (no ATZ mode)"),
            QStringLiteral("Type3 (no ATZ mode)"), QStringLiteral("Type4 (ATZ mode)"),
            QStringLiteral("Type5 (ATZ mode)")};
}

ZoneSchematicsWindow::ZoneSchematicsWindow(const TextLookup& text, QWidget* parent) : QDialog(parent) {
    auto shown = [&](const QString& fixed) {
        const QString t = text ? text(fixed) : QString();
        return t.isEmpty() ? fixed : t;
    };
    setObjectName(QStringLiteral("ZoneSchematicsWindow"));
    setWindowTitle(shown(QStringLiteral("Schematics - Zone Type")));
    auto* outer = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    outer->addLayout(grid);
    const QStringList captions = zoneSchematicsCaptions();
    for (int i = 0; i < captions.size(); ++i) {
        auto* caption = new QLabel(shown(captions[i]), this);
        caption->setObjectName(QStringLiteral("lblZoneType%1").arg(i + 1));
        auto* picture = new QLabel(this);
        picture->setObjectName(QStringLiteral("picZoneType%1").arg(i + 1));
        const QString file = paths::resourcePath(QStringLiteral("zone_type%1.png").arg(i + 1));
        if (QFileInfo::exists(file)) picture->setPixmap(QPixmap(file));
        grid->addWidget(caption, 0, i);
        grid->addWidget(picture, 1, i);
    }
    auto* close = new QPushButton(shown(QStringLiteral("Close")), this);
    close->setObjectName(QStringLiteral("btnClose"));
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    outer->addWidget(close, 0, Qt::AlignRight);
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
}

ZoneSchematicsWindow* ZoneSchematicsWindow::open(QWidget* parent, const TextLookup& text) {
    auto* w = new ZoneSchematicsWindow(text, parent);
    w->show();
    return w;
}
