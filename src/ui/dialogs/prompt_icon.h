#pragma once
// The icon of a prompt: the shipped picture, or the style's standard icon of its message kind.
#include <QPixmap>
#include <QString>

class QStyle;

// The picture at `path` scaled to `size` x `size`; when it is missing or unreadable, the standard
// icon of the kind its file name tells ("warning", "error", "question", otherwise information).
// An empty path gives no icon.
QPixmap promptIcon(const QString& path, const QStyle* style, int size);
