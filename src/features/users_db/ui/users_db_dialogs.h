#pragma once
// The users window's three small dialogs: the new-record request (RequestDBentryInfo), the record
// conflict (database_crc_msg) and the load-from-file choice (DatabaseLoadFromFile). Each is modal;
// tests answer them through the dialog hook instead of a user.
#include "features/users_db/users_database.h"

#include <QString>

#include <functional>
#include <optional>

class QDialog;
class QWidget;

namespace users_db {

// The new record as typed. `check` gets the name and number on "Continue" and returns true when
// the record is taken (else it has shown why; `clearNumber` empties the number box).
struct NewRecordTyped {
    QString name;
    QString number;
};
std::optional<NewRecordTyped> RequestDBentryInfo(
    QWidget* parent, const std::function<bool(const NewRecordTyped& typed, bool& clearNumber)>& check);

// The device's copy against the tool's; `writing`: the buttons of a write of changes. Closing the
// dialog keeps the device record.
ConflictChoice database_crc_msg(QWidget* parent, int index, const UserRecord& device, const UserRecord& tool, bool writing);

// Overwrite (0) or add as new records (1); -1 when closed.
int DatabaseLoadFromFile(QWidget* parent, int recordsInFile, int recordsInGrid);

// The text of one record's side of the conflict dialog.
QString conflictSideText(const UserRecord& r);

// Tests act on the dialog (fill it, click a button) instead of a user; a dialog the hook leaves
// open counts as closed.
using UsersDbDialogHook = std::function<void(QDialog& dialog)>;
void setUsersDbDialogHookForTests(UsersDbDialogHook hook);

} // namespace users_db
