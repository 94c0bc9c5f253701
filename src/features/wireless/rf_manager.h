#pragma once
// The logic of one wireless device window (RFManagement): its tiles by id, the view filter and
// radar page, the action in progress, USB node polling with its two timers, and the silence
// supervision of the tiles. No widgets: the window draws what this holds and is told through
// RfManagerEvents; the timers come from a TimerFactory and time from a Clock.
#include "core/clock.h"
#include "features/wireless/rf_tile.h"
#include "link/usb/link_timer.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace rf {

enum class ViewMode : int { Radar = 0, Wizard = 1, Table = 2 };
enum class SortFilter : int { All = 0, Enrolled = 1, NotEnrolled = 2 };
enum class Action : int { None = 0, Add = 1, Remove = 2, WirelessMode = 3 };

inline constexpr int kFirstRequestMs = 250;
inline constexpr int kRequestMs = 1000;
inline constexpr int kRespondMs = 2500;
inline constexpr int kSuperviseMs = 1000;
inline constexpr int kRadarPage = 10;

struct RfManagerEvents {
    std::function<bool(const QByteArray& line)> send;      // a USB command; false: not sent
    std::function<bool()> pollAllowed;                     // tab shown, window active, link idle and up
    std::function<RepeaterContext()> repeater;             // the panel's repeater mode and slot ids
    std::function<void(const QString& id)> tileChanged;    // redraw one tile
    std::function<void()> viewChanged;                     // tiles added or removed, filter or page moved
    std::function<void(const QString& line)> errorLog;
};

class RfManager {
public:
    RfManager(std::uint8_t deviceOwner, int connection, bool resetOffered, usb::TimerFactory& timers,
              const Clock& clock, RfManagerEvents events);
    ~RfManager();

    std::uint8_t deviceOwner;        // device code of the owning page
    int deviceOwnerConnectionType;   // 0 USB, 1 remote
    bool resetOffered;
    ViewMode viewMode = ViewMode::Table;
    SortFilter sortId = SortFilter::All;
    QString modelFilter;             // empty: every model
    int bottomRFid = 0, topRFid = kRadarPage;
    Action CurrentActionId = Action::None;
    QString RequestedRFID;
    DeviceNames names;
    QString unknownName = QStringLiteral("-unknown-");

    // Tiles in the order they were first listed.
    const std::vector<RfTile>& tiles() const { return tiles_; }
    RfTile* tile(const QString& id);
    const RfTile* tile(const QString& id) const;
    QString selectedId() const;
    void select(const QString& id);

    // ---- what the pages call after a read ----
    void ResetStates();            // every tile not enrolled
    void Clear();                  // no tiles
    void RenewRfObject(const QString& id, int connection);
    void ProvideSystemInfoForRF(const QString& id, int lostSeconds, const QStringList& zones,
                                const QStringList& outputs, const QStringList& zoneTypes);
    void GenerateRFwindow(bool rebuild);
    void RefreshTimerAuto(bool markUpdated);
    void SetZoneState(const QString& id, bool alarm);
    void SetTamperState(const QString& id, bool alarm);
    void RenewZoneNameForRF(const QString& id, int zone, const QString& name);
    void RenewOutputNameForRF(const QString& id, int output, const QString& name);

    // ---- the radio's answers ----
    void onTamper(const QString& id);
    void onBroadcast(const Broadcast& b);
    void onNodeInfo(const QString& id, const QByteArray& payload);
    void onRfData(const QString& id, const QStringList& fields);

    // ---- actions ----
    void startAction(Action a);
    void AddResult(bool ok);
    void RemoveResult(bool ok, const QString& removedId);
    void RFmodeResult();
    void ConnectionLostEventRF();
    bool busy() const { return CurrentActionId != Action::None; }

    // ---- USB node polling ----
    void RFrequestEnabled(bool on);
    bool polling() const;
    int requestInterval() const;

    // ---- view ----
    // The tiles the filter keeps, in order; the radar view shows [bottomRFid, topRFid) of them.
    std::vector<const RfTile*> filtered() const;
    std::vector<const RfTile*> shown() const;
    void nextPage();
    void previousPage();
    // "1...10": the radar page by its first and last position, the last page ending at the count.
    QString pageText() const;
    QStringList modelNames() const;  // the model filter's choices

    // The supervision tick (every second): silence warnings and the time labels.
    void supervise();

private:
    RfTile& ensure(const QString& id);
    void changed(const QString& id);
    void viewChanged();
    void onRequestTick();
    void onRespondTimeout();
    void askNext(bool first);
    int nextEnrolledAfter(const QString& id) const;
    void restartPolling(int ms);
    void log(const QString& line);

    std::vector<RfTile> tiles_;
    const Clock& clock_;
    RfManagerEvents ev_;
    std::unique_ptr<usb::LinkTimer> request_, respond_, supervise_;
    QString lastAsked_;
};

} // namespace rf
