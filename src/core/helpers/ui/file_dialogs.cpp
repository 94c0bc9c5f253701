#include "core/helpers/ui/file_dialogs.h"

#include "core/helpers/file_filter.h"

#include <QFileDialog>
#include <QFileInfo>

namespace {

FileDialogHook& hook() {
    static FileDialogHook h;
    return h;
}

QString& lastFolder() {
    static QString folder;
    return folder;
}

QString run(QWidget* parent, const QString& filter, QFileDialog::AcceptMode mode) {
    const bool save = mode == QFileDialog::AcceptSave;
    QFileDialog dialog(parent);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilters(nameFiltersOf(filter));
    const QString suffix = defaultSuffixOf(filter);
    if (save) dialog.setDefaultSuffix(suffix);
    if (!lastFolder().isEmpty() && QFileInfo(lastFolder()).isDir()) dialog.setDirectory(lastFolder());
    QString path;
    if (hook()) {
        path = hook()(dialog);
    } else if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        path = dialog.selectedFiles().constFirst();
    }
    if (path.isEmpty()) return {};
    if (save) path = withDefaultSuffix(path, suffix);
    lastFolder() = QFileInfo(path).absolutePath();
    return path;
}

} // namespace

QString chooseOpenFile(QWidget* parent, const QString& filter) { return run(parent, filter, QFileDialog::AcceptOpen); }
QString chooseSaveFile(QWidget* parent, const QString& filter) { return run(parent, filter, QFileDialog::AcceptSave); }
void setFileDialogHookForTests(FileDialogHook h) { hook() = std::move(h); }
QString lastFileDialogFolder() { return lastFolder(); }
