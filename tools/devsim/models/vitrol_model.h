#pragma once
// Simulated Vitrol GSM controllers: "vitrol" (11.8, row 10), "vitrol-11.5" (row 7) and
// "vitrol-11.2" (row 3). The SMS password travels inside every command: "getdata:<pw>" dumps the
// image, "writeconfig:<pw>" opens a write ("PFW:" lines, then "writeiapbuf": the image is kept only
// when it has the row's size and ends in the marker; its SMS password is the one the commands
// must carry from then on), "ropen:<pw>,system.log" sends the event log.
#include "devsim/remote/sim_users_file.h"
#include "devsim/sim_device.h"

#include <QByteArray>
#include <QList>
#include <QMap>

namespace devsim {

class VitrolModel final : public SimModel {
public:
    VitrolModel(QByteArray version, int row);
    // Another controller of the same protocol (Sarnet/Pemalo, Nubero, Jastel): its own image, whose
    // size is the one a write must have; the SMS password at 182.
    VitrolModel(QByteArray version, int row, QByteArray image);
    QByteArray versionAnswer() const override { return version_; }
    QByteArray initialImage() const override;
    bool handle(SimDevice& device, const QByteArray& command) override;

    // State a test may change.
    // The password the commands must carry: the SMS password of the image the device holds.
    QByteArray smsPassword(const SimDevice& device) const;
    int clockStatus = 1;                  // answered to "getclockstatus" (0: clock not set)
    QByteArray languages = "language:lt,ru,en";
    QList<QByteArray> systemLog = {"2024.03.01_08:15:02_System_started", "2024.03.01_08:20:41_Output_ON_by_Admin1"};
    // "ropen:<pw>,diag_log.log" sends it, "diag_log_clear:<pw>" empties it.
    QList<QByteArray> diagnosticLog = {"2024.03.02_10:00:00_GSM_registered", "2024.03.02_10:05:13_Signal_17"};
    int row() const { return row_; }
    int imageSize() const;
    int writesRefused = 0;               // writes that ended with an image of the wrong size or marker
    // The users file ("ropen:<pw>,telnum.dbm", "dwrite:", "dmb_wr_start", "writeparam:0,<pw>"),
    // three users to begin with.
    SimUsersFile users;
    // The whole-file protocol of the older Vitrols (rows 1-3, 5 and 7): the users file goes out as
    // one file of 56-byte records ("rfd:" and "rfe:" chunks) instead of record by record.
    bool wholeUsersFile = false;
    int wholeWrites = 0;  // whole users files taken ("writeparam:<bytes>,<pw>" and its lines)
    int wholeLines = 0;   // their "dwrite:" lines

private:
    // "<command>:psw" for an empty password, "<command>:wrong psw" for another; true when right.
    bool passwordOk(SimDevice& device, const QByteArray& command, const QByteArray& value);

    void sendFile(SimDevice& device, const QByteArray& name, const QList<QByteArray>& entries);
    void sendWholeUsersFile(SimDevice& device);
    void takeWholeLine(SimDevice& device, const QByteArray& command);

    QByteArray version_;
    int row_;
    QByteArray image_;  // the image of another controller; empty for a Vitrol
    bool writeOpen_ = false;
    int wholeExpected_ = 0;  // bytes of the whole users file being written
    QByteArray wholeFile_;
};

// A Vitrol image of row 3, 7 or 10, laid out field by field, configured with recognisable values.
QByteArray vitrolConfiguredImage(int row);
// The image size of a Vitrol row (1..10); 0 outside.
int vitrolImageSize(int row);

void addVitrolModels(QMap<QByteArray, SimModelFactory>& registry);

} // namespace devsim
