#pragma once
// The users tab of the controller pages (Vitrol, Sarnet/Pemalo, Jastel; Holmira's disk list): the
// users grid with its grouped header, the seven buttons, find, the notice and the connection
// label. One UDatabaseManagement per (device code, connection) is kept in DatabaseRecordsList;
// PrepareUDatabase shows the one of the page. The record protocol (modes 1 to 3, and TCP on the
// remote connection) goes through the manager; mode 0 reads the user file through the event-log
// transfer and works on the grid.
#include "features/users_db/users_database.h"
#include "features/users_db/users_grid.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

class DataGridView;
class DataTable;
class PageHost;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QWidget;
struct MainWindowState;
struct SharedBuffer;
class GroupedHeader;
namespace usb {
class UsbLink;
}

namespace users_db {

struct UsersDbWindowParts {
    QWidget* window = nullptr;     // the dialogs' parent
    PageHost* host = nullptr;      // boxes and file dialogs
    usb::UsbLink* link = nullptr;  // sends, the connection check, the password in use
    MainWindowState* state = nullptr;
    SharedBuffer* buffer = nullptr;
    // The users tab page and its grid (the controller outline is built on demand).
    std::function<QWidget*()> usersPage;
    std::function<DataGridView*()> grid;
    std::function<bool()> dualFormat;
    const Clock* clock = nullptr;
    // The remote link (record 1): "GETDATABASE:ALL", "WRITEDATABASE:" length ":" entries,
    // "WRITEDATABASE:DELETE"; false when not sent.
    std::function<bool()> remoteRead;
    std::function<bool(int length, const QByteArray& entries)> remoteWrite;
    std::function<bool()> remoteDelete;
};

class UsersDatabaseWindow final : public QObject {
    Q_OBJECT
public:
    explicit UsersDatabaseWindow(UsersDbWindowParts parts, QObject* parent = nullptr);
    ~UsersDatabaseWindow() override;

    // Shows the manager of (code, connection), creating it and the tab's controls on first use.
    // `mode` is UDatabaseEnabled of the device's firmware, `layoutIndex` its layout row.
    void PrepareUDatabase(int connection, int deviceCode, int mode, int layoutIndex = 0);
    // The same for the page shown (its record and layout row).
    void prepareShown(int deviceCode, int mode);
    void ConnectionStatus(bool connected);

    // The manager of the connection for the code shown (nullptr when none was prepared).
    UDatabaseManagement* manager(int connection);
    // The first manager of the device code and connection: the remote reply parser's handlers
    // (RemoteDatabaseInfo .. RemoteDatabaseDeleteState) reach record 1's through it.
    UDatabaseManagement* manager(int connection, int deviceCode);
    UDatabaseManagement* shownManager();

    // The buttons.
    void readClicked();
    void saveClicked();
    void addClicked();
    void removeSelectedClicked();
    void removeAllClicked();
    void findClicked();
    void loadClicked();
    void saveToFileClicked();
    // The device refused the password of a write and a new one was given: the add or delete
    // waiting for it, else the write, goes out again.
    void reopenWrite();

    // The grid's rows as shown.
    QList<UserRow> shownRows() const;
    QLabel* findResultLabel() const { return findResult_; }
    QLineEdit* findBox() const { return findText_; }
    QComboBox* findChoice() const { return findBy_; }
    GroupedHeader* header() const { return header_; }
    QLabel* connectionLabel() const { return connection_; }
    // The valid-from columns (the Sarnet with its modified database).
    void setValidFromShown(bool shown);

    // Holmira's number list on its USB disk: read fills the grid, write takes the grid's numbers;
    // each shows its own failures and returns false then.
    struct DiskList {
        std::function<bool(std::vector<QByteArray>& numbers)> read;
        std::function<bool(const std::vector<QByteArray>& numbers)> write;
    };
    void setHolmiraDiskList(DiskList list) { holmiraDisk_ = std::move(list); }

private:
    struct Slot;
    class View;
    Slot* slotOf(int connection, int deviceCode);
    Slot* shown() { return shown_; }
    bool ensureControls();
    void fillGrid();
    void styleRows();
    void onCellChanged(int row, int gridColumn);
    bool connected(Slot& s, bool showBox);
    bool remote(const Slot& s) const;
    void message(const QString& text, const QString& title, MsgIcon icon);
    bool readFile(const QString& path, QByteArray& bytes);
    void loadRecordProtocol(Slot& s, const QByteArray& bytes);
    void loadWholeFileRows(Slot& s, const QByteArray& bytes);
    void writeWholeFile(Slot& s);
    bool vitrol(const Slot& s) const;
    void holmiraDiskList(bool write);
    int wholeRecordSize(const Slot& s) const;
    bool validFromShown() const;

    UsersDbWindowParts parts_;
    std::vector<std::unique_ptr<Slot>> DatabaseRecordsList;
    Slot* shown_ = nullptr;
    QPointer<DataGridView> grid_;
    DataTable* table_ = nullptr;
    GroupedHeader* header_ = nullptr;
    QWidget* bar_ = nullptr;
    QPushButton* buttons_[7] = {};
    QLineEdit* findText_ = nullptr;
    QComboBox* findBy_ = nullptr;
    QLabel* findResult_ = nullptr;
    QLabel* notice_ = nullptr;
    QLabel* connection_ = nullptr;
    QTimer* tick_ = nullptr;
    bool filling_ = false;
    bool validFrom_ = false;
    DiskList holmiraDisk_;
};

} // namespace users_db
