#include "ui/dialogs/prompt_icon.h"

#include <QFileInfo>
#include <QIcon>
#include <QStyle>

namespace {
// File-name words and the standard icon each stands for; the first word found decides.
constexpr struct {
    const char* word;
    QStyle::StandardPixmap icon;
} kKinds[] = {
    {"warning", QStyle::SP_MessageBoxWarning},
    {"error", QStyle::SP_MessageBoxCritical},
    {"question", QStyle::SP_MessageBoxQuestion},
};
} // namespace

QPixmap promptIcon(const QString& path, const QStyle* style, int size) {
    if (path.isEmpty()) return {};
    const QPixmap picture(path);
    if (!picture.isNull()) return picture.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    if (!style) return {};
    const QString name = QFileInfo(path).fileName().toLower();
    QStyle::StandardPixmap kind = QStyle::SP_MessageBoxInformation;
    for (const auto& k : kKinds)
        if (name.contains(QLatin1String(k.word))) {
            kind = k.icon;
            break;
        }
    return style->standardIcon(kind).pixmap(size, size);
}
