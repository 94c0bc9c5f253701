#pragma once
// The Tundel page rules that are not plain copies, as pure functions: reporting-channel choices and
// codes, the Contact ID table-row-to-entry rule, the SMS-event and Contact ID row lists, the SMS
// limit buckets, the lost-timeout label and store, the variant's SMS password state and the
// wireless supervision hand-off.
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

// ---- reporting channels ----

// A choice in a channel combo. Codes: 0 IP server 1, 1 voice calls, 2 SMS, 3 CSD, 4 IP server 2,
// 5 IP server 3, 6 "N/A" (backups only). `Parallel` is the Primary's first item while parallel
// data transfer is on (stored 0); `IpServer` the single IP server item below row 7 (stored 0).
enum class TundelChannel { IpServer, IpServer1, IpServer2, IpServer3, Voice, Sms, Csd, NotAvailable, Parallel };

inline constexpr std::uint8_t kTundelChannelNa = 6;

// The items of channel `position` (0 Primary, 1-3 Backup1-3) for the firmware row.
std::vector<TundelChannel> tundelChannelItems(int fwRow, bool parallel, int position);

// The item a stored code shows (index into tundelChannelItems).
int tundelChannelIndexOfCode(int fwRow, bool parallel, int position, int code);

// The code a choice stores: the Primary's first item 0 whatever it is.
std::uint8_t tundelChannelCode(int fwRow, bool parallel, int position, int index);

// The choice that follows a switch of parallel transfer: on, an IP server of the Primary becomes
// "Parallel data transfer" and of a backup "N/A"; off, "Parallel data transfer" becomes IP server 1.
TundelChannel tundelChannelAfterParallelSwitch(TundelChannel shown, bool parallelNow, int position);

// The combo text of a choice.
QString tundelChannelText(TundelChannel c);

bool tundelIsIpServer(TundelChannel c);

// ---- tables ----

// Contact ID table rows of a firmware row (texts to show, in table order).
QStringList tundelCidRows(int fwRow);
// The code entry (and enable bit) of a Contact ID table row: from firmware row 8 the rows after
// "Zone Bypassed/Activated" use entries 24 onward.
int tundelCidEntry(int tableRow, int fwRow);
// The entry a loader shows in a table row while a file of `fileRow` is loaded into the page of
// `fwRow` (255: none): a file below row 7 in a page from row 7 has no "Arm in STAY mode" entry;
// that row keeps what it showed (-1) and "Zone Bypassed/Activated" takes the file's entry 17.
int tundelCidLoadEntry(int tableRow, int fwRow, int fileRow);

// SMS-event matrix rows of a firmware row (bit i of the per-user words = row i).
QStringList tundelSmsEventRows(int fwRow);
// The bits of a row count; the matrix saver changes only these (bit 30 is the Bruvask status).
std::uint32_t tundelShownEventBits(int rows);

// Tundel zone types of a firmware row (0-5, "Report", from row 7 "Instant Silent", from row 8 "CO Sensor").
QStringList tundelZoneTypes(int fwRow);

// ---- system ----

// The SMS-limit items the boxes show for a stored value.
QString tundelDayLimitText(std::int32_t stored);
QString tundelMonthLimitText(std::int32_t stored);

// ---- lost timeout ----

inline constexpr std::int32_t kTundelGrade2Ms = 3'600'000;
inline constexpr std::int64_t kTundelLostTimeoutMaxSeconds = 4'800;

// The explanation label: "Grade 2" the 60 minutes; "Custom" the typed seconds as minutes and
// seconds; a text that is not a whole number leaves " -- " in place.
QString tundelLostTimeoutLabel(bool grade2, const QString& typedSeconds);
// The stored milliseconds: Grade 2 3,600,000; Custom the typed seconds (at most 4,800) times 1,000.
// Empty when the text is not a whole number (the stored value stays).
std::optional<std::int32_t> tundelLostTimeoutStore(bool grade2, const QString& typedSeconds);

// ---- variant and hand-off ----

// The SMS password state a save stores: the variant's (1 with its default SMS code and no phone of
// user 1, else 3); the standard panel's (1 with the factory code, clearing user 1's phone; else 3
// with a user 1 phone, 2 without). `clearUser1` says whether user 1's phone is cleared.
struct SmsPasswordState {
    std::uint8_t state = 3;
    bool clearUser1 = false;
};
SmsPasswordState tundelSmsPasswordState(bool variant, const QString& smsPassword, const QString& factorySms,
                                        bool user1HasPhone);
inline constexpr const char* kBruvaskDefaultSms = "2764";

// The "usernst:" command after a device was enrolled: the largest NST of the given device records
// in whole seconds; when the lost timeout is below three times that, the command with the
// configuration password and three times those seconds in milliseconds. Empty: nothing to send.
struct NstDevice {
    bool present = false;      // the id does not start "00"
    std::int32_t nstMs = 0;
};
QByteArray tundelUserNstCommand(const std::vector<NstDevice>& devices, std::int32_t lostTimeoutMs,
                                const QString& configPassword);
