#pragma once
// The window's open and save dialogs for a filter in the system's form (file_filter.h). Both
// start in the folder last used by either; a save adds the first filter's extension to a name
// without one.
#include <QString>

#include <functional>

class QFileDialog;
class QWidget;

QString chooseOpenFile(QWidget* parent, const QString& filter);
QString chooseSaveFile(QWidget* parent, const QString& filter);

// Tests answer the dialog instead of a user: the hook gets it set up (filters, folder, mode) and
// returns the path chosen, empty for cancel.
using FileDialogHook = std::function<QString(QFileDialog& dialog)>;
void setFileDialogHookForTests(FileDialogHook hook);
// The folder the next dialog starts in (empty: the toolkit's choice).
QString lastFileDialogFolder();
