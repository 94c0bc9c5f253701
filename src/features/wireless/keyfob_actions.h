#pragma once
// The keyfobs' event-to-action tables of a panel's configuration: three 20-row tables (actions
// and events of 5 bytes, bindings of 2), read into one row per binding and built back from rows,
// reusing identical event and action rows; the clean-up of bindings the page no longer offers;
// the per-keyfob settings of its wireless slot. Plain functions: the keyfob window is thin Qt
// over them.
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <set>
#include <vector>

namespace keyfob {

inline constexpr int kRows = 20;
inline constexpr std::uint8_t kNone = 255;

// Each family's MAIN holds the three tables; the window works on a copy.
struct Tables {
    std::uint8_t actions[kRows][5];
    std::uint8_t events[kRows][5];
    std::uint8_t links[kRows][2];  // event row, action row; 255 = unused
};
Tables emptyTables();

enum EventType : std::int8_t { EventUnused = 0, EventOneKeyfob = 3, EventAllKeyfobs = 4 };
enum ActionType : std::int8_t {
    ActionUnused = 0,
    ActionOutput = 2,
    ActionArm = 3,
    ActionDisarm = 4,
    ActionToggle = 5,
    ActionPulse = 6,
    ActionVirtualAlarm = 7,
    ActionPartitions = 8,
};

// Button codes as stored: "B1" 3, "B2" 0, "B3" 1, "B4" 2. A Brivel's one button is stored 2 and
// shown "B1".
QString buttonName(int code, bool brivel);
std::optional<int> buttonCode(const QString& name, bool brivel);

// One binding of the full view.
struct Binding {
    int keyfobSlot = -1;   // the keyfob's slot index; -1 = all keyfobs
    int button = 3;        // stored code
    int action = ActionUnused;
    int output = 0;        // 1-based ("C" + number); 0 none
    int zone = 0;          // 1-based ("Z" + number); 0 none
    bool on = true;        // output control: switch on
    int pulseSeconds = 2;
    int partitions = 0;    // bit 0 = partition 1
    bool stay = false;
    bool operator==(const Binding&) const = default;
};

// What the page offers the window.
struct Offer {
    std::set<int> keyfobSlots;  // slots holding a keyfob (kinds 09, 0C, 12)
    std::set<int> outputs;      // 1-based output numbers offered
    std::set<int> zones;        // 1-based zone numbers offered (virtual zones)
    bool partitionSelection = false;
};

// The used bindings in table order.
std::vector<Binding> bindingsOf(const Tables& t);

// DataValidation: clears bindings whose event or action row is outside its table, events of one
// keyfob whose slot holds no keyfob, output actions whose output and alarm actions whose zone the
// page does not offer (each with every binding to it). Run only after the page added its outputs
// and zones: earlier, it clears valid bindings. Returns the number of bindings cleared.
int DataValidation(Tables& t, const Offer& offer);

// Confirm: the tables rebuilt from the rows in order (identical event and action rows shared).
// Empty when there are more rows than binding rows.
std::optional<Tables> confirmBindings(const std::vector<Binding>& rows, bool partitionSelection);

// The part view of one keyfob and button: the rows of that keyfob and button, and the shared rows
// of all keyfobs for that button. Confirming it replaces exactly those rows.
std::vector<Binding> replacePart(const std::vector<Binding>& all, int keyfobSlot, int button,
                                 const std::vector<Binding>& keyfobRows, const std::vector<Binding>& sharedRows);

inline const char* kTooManyBindings = "No more actions for keyfobs is allowed.";

// The slot's time word after a save: 60000 becomes 61000, anything else 60000, so that every
// save changes the slot.
std::uint32_t nextSlotTimeWord(std::uint32_t word);

// A Brivel stays on the additional-settings list while its version is unknown (-1), 0, or 9 and
// above; a known version 1 to 8 removes it.
bool brivelListed(int version);

// ParseRfnode: the "Ver" value of a node answer's payload.
int ParseRfnode(const QByteArray& payload);

// A family's keyfob tables and wireless slots in its MAIN (Morvik, Talvane, Velmora, Sokira,
// Tundel each give one). A slot is 32 bytes: the id, the 32-bit time word, the model block.
class KeyfobStore {
public:
    virtual ~KeyfobStore() = default;
    virtual Tables tables() const = 0;
    virtual void setTables(const Tables& t) = 0;
    virtual int slotCount() const = 0;
    virtual std::uint8_t* slot(int index) = 0;
    virtual QStringList partitionNames() const { return {}; }
    virtual bool partitionSelection() const { return false; }
};

// Slot bytes: the id as eight hex digits ("" for an empty slot), the time word, the block bytes.
QString slotId(const std::uint8_t* slot);
bool isKeyfobKind(std::uint8_t kind);  // 09 Jorvel, 0C Lankor, 12 Brivel
inline constexpr int kSlotBlock = 8;   // block byte n is slot byte 8 + n

// What the window keeps of a keyfob's slot.
struct KeyfobSettings {
    int slot = 0;
    QString id;
    int partition = 0;   // block byte 1
    bool buzzer = false; // Brivel: block byte 2
    int delayTenths = 0; // Brivel: block byte 3 (press delay / 100 ms)
    int version = -1;    // Brivel: unknown until its node answer
    bool brivel() const { return id.startsWith(QLatin1String("12")); }
};
std::vector<KeyfobSettings> keyfobsOf(KeyfobStore& store);

// SaveSettings: the tables back into the store; every keyfob slot gets its block bytes and the
// next time word.
void saveKeyfobs(KeyfobStore& store, const Tables& t, const std::vector<KeyfobSettings>& keyfobs);

} // namespace keyfob
