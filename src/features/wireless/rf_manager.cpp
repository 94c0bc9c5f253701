/*
 * Keeps the list of wireless device tiles and updates it from configuration reads, broadcasts and
 * the answers to its own polling. Polling is a walk over the enrolled tiles: the request timer
 * starts it, each device is asked in turn, and either its answer or the respond timer moves the
 * walk on. RequestedRFID is the question still open, while lastAsked_ marks the place in the walk
 * and outlives a failed question. A third timer watches for devices that have gone silent. The
 * rest picks the tiles to show, and changes are reported through the event callbacks.
 */
#include "features/wireless/rf_manager.h"

#include <algorithm>

namespace rf {
namespace {

// "Z12: name" entries of a device's zone or output list: the entry of `number` gets the new name.
void renewEntry(QStringList& list, QChar letter, int number, const QString& name) {
    // The colon and space belong to the prefix so that number 1 matches "Z1: " but not "Z12: ".
    const QString prefix = QStringLiteral("%1%2: ").arg(letter).arg(number);
    for (QString& e : list)
        if (e.startsWith(prefix)) {
            e = prefix + name;
            return;
        }
}

} // namespace

RfManager::RfManager(std::uint8_t owner, int connection, bool reset, usb::TimerFactory& timers, const Clock& clock,
                     RfManagerEvents events)
    : deviceOwner(owner), deviceOwnerConnectionType(connection), resetOffered(reset), clock_(clock),
      ev_(std::move(events)), request_(timers.create()), respond_(timers.create()), supervise_(timers.create()) {
    // The callbacks capture this, so the manager must stay at one address while its timers live.
    // The supervision callback starts its own timer again after each pass, which keeps it going
    // once something has started it.
    request_->onTimeout = [this] { onRequestTick(); };
    respond_->onTimeout = [this] { onRespondTimeout(); };
    supervise_->onTimeout = [this] {
        supervise();
        supervise_->start(kSuperviseMs);
    };
}

RfManager::~RfManager() = default;

// Compares the text exactly, so the id must already be in the form the tiles hold. The pointer
// leads into tiles_ and must not be kept while tiles are added or cleared.
RfTile* RfManager::tile(const QString& id) {
    for (RfTile& t : tiles_)
        if (t.id == id) return &t;
    return nullptr;
}

// The cast only reuses the search above, which changes nothing.
const RfTile* RfManager::tile(const QString& id) const { return const_cast<RfManager*>(this)->tile(id); }

QString RfManager::selectedId() const {
    for (const RfTile& t : tiles_)
        if (t.selected) return t.id;
    return {};
}

// An id that matches no tile clears the selection. Only tiles whose state really flips are
// reported.
void RfManager::select(const QString& id) {
    for (RfTile& t : tiles_) {
        const bool on = t.id == id;
        if (t.selected == on) continue;
        t.selected = on;
        changed(t.id);
    }
}

// Creates the tile without telling the window; that is left to the caller.
RfTile& RfManager::ensure(const QString& id) {
    if (RfTile* t = tile(id)) return *t;
    tiles_.push_back(makeTile(id, resetOffered, names, unknownName));
    return tiles_.back();
}

void RfManager::changed(const QString& id) {
    if (ev_.tileChanged) ev_.tileChanged(id);
}

void RfManager::viewChanged() {
    if (ev_.viewChanged) ev_.viewChanged();
}

void RfManager::log(const QString& line) {
    if (ev_.errorLog) ev_.errorLog(line);
}

// ---- after a read ----

void RfManager::ResetStates() {
    // Only the enrolment mark goes; the tiles keep their values until RenewRfObject marks them
    // again.
    for (RfTile& t : tiles_) t.connection = 0;
}

void RfManager::Clear() {
    tiles_.clear();
    // With the place in the walk forgotten, the next round starts at the first enrolled tile.
    lastAsked_.clear();
}

void RfManager::RenewRfObject(const QString& id, int connection) {
    const auto n = normalizeRfId(id);
    if (!n) {
        log(QStringLiteral("RenewRfObject: bad id ") + id.left(16));
        return;
    }
    // Has to be asked before ensure(), which creates the missing tile and would make the answer
    // always false.
    const bool fresh = tile(*n) == nullptr;
    RfTile& t = ensure(*n);
    // Repeating the call for a tile already enrolled keeps its auth. After ResetStates every tile
    // counts as newly enrolled, so its auth starts from 0 again.
    if (connection == 1 && (fresh || t.connection != 1)) t.auth = 0;  // until the node answer says otherwise
    t.connection = connection;
}

void RfManager::ProvideSystemInfoForRF(const QString& id, int lostSeconds, const QStringList& zones,
                                       const QStringList& outputs, const QStringList& zoneTypes) {
    RfTile* t = tile(normalizeRfId(id).value_or(QString()));
    if (!t) return;
    // A lost-device time outside the kind's range supervises nothing.
    t->lostTimeEdited = std::max(0, lostSeconds);
    // The edited value keeps what the configuration says while the working one drops to 0: 30
    // seconds for a kind 07 device leaves lostTimeEdited at 30, lostTime at 0 and a line in the
    // log.
    t->lostTime = lostSeconds > 0 && IsNSTtimeValid(t->id, lostSeconds) ? lostSeconds : 0;
    if (lostSeconds > 0 && t->lostTime == 0)
        log(QStringLiteral("ProvideSystemInfoForRF: lost-device time %1 out of range for ").arg(lostSeconds) + t->id);
    t->zones = zones;
    t->outputs = outputs;
    t->zoneTypes = zoneTypes;
    changed(t->id);
}

void RfManager::GenerateRFwindow(bool) {
    const int count = int(filtered().size());
    // A filter or a cleared list can leave the page start beyond the last tile. It steps back a
    // page at a time until the start lies inside the list or reaches the first page.
    while (bottomRFid > 0 && bottomRFid >= count) {
        bottomRFid -= kRadarPage;
        topRFid -= kRadarPage;
    }
    // Stepping back from a start that is not a whole number of pages can end below zero.
    if (bottomRFid < 0) {
        bottomRFid = 0;
        topRFid = kRadarPage;
    }
    viewChanged();
}

// Gives each enrolled, supervised tile with auth set a fresh start for its silence time, so time
// that passed before the call does not raise a warning. With false it does nothing.
void RfManager::RefreshTimerAuto(bool markUpdated) {
    if (!markUpdated) return;
    const std::int64_t now = clock_.nowMs();
    for (RfTile& t : tiles_)
        if (t.connection == 1 && t.auth && t.supervised()) {
            t.lastUpdateMs = now;
            t.warning = 0;
            changed(t.id);
        }
    if (!supervise_->isActive()) supervise_->start(kSuperviseMs);
}

void RfManager::SetZoneState(const QString& id, bool alarm) {
    // Repeated reports of the same state stop here and do not redraw the tile.
    if (RfTile* t = tile(normalizeRfId(id).value_or(QString())); t && t->zoneAlarm != alarm) {
        t->zoneAlarm = alarm;
        changed(t->id);
    }
}

void RfManager::SetTamperState(const QString& id, bool alarm) {
    if (RfTile* t = tile(normalizeRfId(id).value_or(QString())); t && t->tamperAlarm != alarm) {
        t->tamperAlarm = alarm;
        changed(t->id);
    }
}

void RfManager::RenewZoneNameForRF(const QString& id, int zone, const QString& name) {
    if (RfTile* t = tile(normalizeRfId(id).value_or(QString()))) {
        renewEntry(t->zones, QLatin1Char('Z'), zone, name);
        changed(t->id);
    }
}

void RfManager::RenewOutputNameForRF(const QString& id, int output, const QString& name) {
    if (RfTile* t = tile(normalizeRfId(id).value_or(QString()))) {
        renewEntry(t->outputs, QLatin1Char('C'), output, name);
        changed(t->id);
    }
}

// ---- answers ----

void RfManager::onTamper(const QString& id) {
    // Counts as a sign of life: it renews the time and drops the warning, but leaves tamperAlarm
    // to SetTamperState.
    if (RfTile* t = tile(id)) {
        t->lastUpdateMs = clock_.nowMs();
        t->warning = 0;
        changed(id);
        if (!supervise_->isActive()) supervise_->start(kSuperviseMs);
    }
}

void RfManager::onBroadcast(const Broadcast& b) {
    RfTile* t = tile(b.id);
    if (b.code == QLatin1String("C8")) {
        if (t && t->connection == 1) return;  // an enrolled device is polled, not listed
        const bool fresh = t == nullptr;
        // The values go into a copy first, so a broadcast that fails to parse neither adds a tile
        // nor leaves an existing one half changed.
        RfTile candidate = fresh ? makeTile(b.id, resetOffered, names, unknownName) : *t;
        if (!applyBroadcast(candidate, b, clock_.nowMs())) {
            log(QStringLiteral("ParseRFBrodcastPacket: bad values: ") + b.fields.join(QLatin1Char(';')).left(120));
            return;
        }
        if (fresh) tiles_.push_back(candidate);
        else *t = candidate;
        if (!supervise_->isActive()) supervise_->start(kSuperviseMs);
        if (fresh) viewChanged();
        else changed(b.id);
        return;
    }
    // Other codes only update a tile that is already listed; they never create one.
    if (t && applyBroadcast(*t, b, clock_.nowMs())) changed(b.id);
}

void RfManager::onNodeInfo(const QString& id, const QByteArray& payload) {
    // No question is open, so the answer is dropped and the walk resumes after the usual pause.
    if (RequestedRFID.isEmpty()) {
        log(QStringLiteral("Nodeinfo received but no rfid."));
        restartPolling(kRequestMs);
        return;
    }
    RfTile* t = tile(id);
    if (!t) {
        log(QStringLiteral("ParseRFNodePacket. unknown id: ") + id);
        if (id == RequestedRFID) restartPolling(kRequestMs);
        return;
    }
    const NodeInfo info = parseNodeInfo(payload);
    // An answer marked as an error changes no values, yet it still ends the wait below, so one
    // failing device does not hold up the rest.
    if (!info.error) {
        applyNodeInfo(*t, info, ev_.repeater ? ev_.repeater() : RepeaterContext{}, clock_.nowMs());
        if (!supervise_->isActive()) supervise_->start(kSuperviseMs);
        changed(id);
    }
    // An answer for another id than the one asked leaves the walk waiting for its own answer.
    if (id != RequestedRFID) return;
    // The respond timer must stop before the walk goes on, or it would later report a timeout for
    // a question already answered.
    request_->stop();
    respond_->stop();
    askNext(false);
}

void RfManager::onRfData(const QString& id, const QStringList& f) {
    RfTile* t = tile(id);
    if (!t) return;
    if (t->kind() == 0x16) {
        // Field 7 is the highest one read, so eight fields are needed.
        if (f.size() < 8) {
            log(QStringLiteral("ParseRFpacket: short extra data: ") + f.join(QLatin1Char(':')).left(120));
            return;
        }
        t->cardStatus = f[7];
        t->cardCapacity = f[3];
        t->cardFree = f[5];
    } else if (t->kind() == 0x15) {
        // Both the field count and the life value must be good before anything is stored, so the
        // two readings change together.
        const auto life = f.size() >= 6 ? coLifeText(f[5]) : std::nullopt;
        if (!life) {
            log(QStringLiteral("ParseRFpacket: short extra data: ") + f.join(QLatin1Char(':')).left(120));
            return;
        }
        t->coPpm = f[3];
        t->coLife = *life;
    } else {
        return;
    }
    changed(id);
}

// ---- actions ----

void RfManager::startAction(Action a) {
    // Stops both poll timers for the length of the action. The result methods below only clear the
    // action; polling waits for a later RFrequestEnabled(true).
    CurrentActionId = a;
    RFrequestEnabled(false);
}

void RfManager::AddResult(bool) {
    CurrentActionId = Action::None;
    viewChanged();
}

void RfManager::RemoveResult(bool ok, const QString& removedId) {
    CurrentActionId = Action::None;
    // After a failed removal the pointer is null and only the view is renewed. After a successful
    // one the tile stays listed without its zones, outputs and lost-device time.
    if (RfTile* t = ok ? tile(removedId) : nullptr) {
        t->lostTime = t->lostTimeEdited = 0;
        t->zones.clear();
        t->outputs.clear();
        t->zoneTypes.clear();
    }
    viewChanged();
}

void RfManager::RFmodeResult() {
    CurrentActionId = Action::None;
    GenerateRFwindow(true);
}

void RfManager::ConnectionLostEventRF() {
    CurrentActionId = Action::None;
    RFrequestEnabled(false);
    for (RfTile& t : tiles_)
        if (t.connection == 1) t.warning = 0;
    GenerateRFwindow(true);
}

// ---- polling ----

bool RfManager::polling() const { return request_->isActive() || respond_->isActive(); }

// Also -1 while an answer is awaited, because only the respond timer runs then.
int RfManager::requestInterval() const { return request_->isActive() ? request_->interval() : -1; }

// Switching off keeps lastAsked_, so polling later goes on behind the last device asked. Switching
// on does nothing when polling already runs, so repeated calls do not push the first request back.
void RfManager::RFrequestEnabled(bool on) {
    if (!on) {
        request_->stop();
        respond_->stop();
        RequestedRFID.clear();
        return;
    }
    if (deviceOwnerConnectionType != 0 || busy() || polling()) return;
    request_->start(kFirstRequestMs);
}

// Leaves lastAsked_ alone, so the next tick moves on to the following device and does not ask the
// failed one again.
void RfManager::restartPolling(int ms) {
    RequestedRFID.clear();
    respond_->stop();
    request_->start(ms);
}

// An empty id, or one no longer in the list, starts the search at the front. With connections 1,
// 0, 1, the search after the first tile gives index 2 and after the third gives -1.
int RfManager::nextEnrolledAfter(const QString& id) const {
    std::size_t from = 0;
    if (!id.isEmpty())
        for (std::size_t i = 0; i < tiles_.size(); ++i)
            if (tiles_[i].id == id) from = i + 1;
    for (std::size_t i = from; i < tiles_.size(); ++i)
        if (tiles_[i].connection == 1) return int(i);
    return -1;
}

void RfManager::onRequestTick() {
    if (busy() || (ev_.pollAllowed && !ev_.pollAllowed())) return;  // the window's next poll starts it again
    askNext(true);
}

void RfManager::askNext(bool first) {
    int next = nextEnrolledAfter(lastAsked_);
    // Only a timer tick wraps round to the front. After an answer the end of the list closes the
    // round instead, which is what lets the zone states be asked between rounds.
    if (next < 0 && first) next = nextEnrolledAfter(QString());
    if (next < 0) {
        // The walk is over: the live zone states, then the next round.
        RequestedRFID.clear();
        lastAsked_.clear();
        if (!first && ev_.send) ev_.send(QByteArrayLiteral("zstatus\r"));
        // When a tick finds no enrolled device at all, the timer stays off and polling ends until
        // it is enabled again.
        if (!first) request_->start(kRequestMs);
        return;
    }
    const RfTile& t = tiles_[std::size_t(next)];
    const auto line = nodeInfoCommandLine(t.id);
    // Set before sending, so a device whose line cannot be built or sent is passed over at the
    // next tick and does not block the walk.
    lastAsked_ = t.id;
    if (!line || !ev_.send || !ev_.send(*line)) {
        restartPolling(kRequestMs);
        return;
    }
    // Set only once the question has gone out, since onNodeInfo takes a filled id to mean an
    // answer is due.
    RequestedRFID = t.id;
    request_->stop();
    respond_->start(kRespondMs);
}

void RfManager::onRespondTimeout() {
    log(QStringLiteral("RF respond timer!!"));
    // The failed question is given up: a bare CR goes out, and the walk continues with the next
    // device after the pause.
    if (ev_.send) ev_.send(QByteArrayLiteral("\r"));
    restartPolling(kRequestMs);
}

// ---- view ----

std::vector<const RfTile*> RfManager::filtered() const {
    // The pointers lead into tiles_, so the result is for immediate use and must be fetched again
    // after the list changes.
    std::vector<const RfTile*> out;
    for (const RfTile& t : tiles_) {
        if (sortId == SortFilter::Enrolled && t.connection != 1) continue;
        if (sortId == SortFilter::NotEnrolled && t.connection == 1) continue;
        if (!modelFilter.isEmpty() && t.model != modelFilter) continue;
        out.push_back(&t);
    }
    return out;
}

std::vector<const RfTile*> RfManager::shown() const {
    std::vector<const RfTile*> all = filtered();
    if (viewMode != ViewMode::Radar) return all;
    // Both ends are clamped to the list, and the larger of the two closes the range so that it can
    // never run backwards. With 10 tiles, bounds of 8 and 16 show the last two.
    const std::size_t from = std::min<std::size_t>(std::size_t(std::max(0, bottomRFid)), all.size());
    const std::size_t to = std::min<std::size_t>(std::size_t(std::max(0, topRFid)), all.size());
    return std::vector<const RfTile*>(all.begin() + std::ptrdiff_t(from), all.begin() + std::ptrdiff_t(std::max(from, to)));
}

void RfManager::nextPage() {
    // An upper bound at or past the count means the last page is already showing.
    if (topRFid >= int(filtered().size())) return;
    bottomRFid += kRadarPage;
    topRFid += kRadarPage;
    viewChanged();
}

void RfManager::previousPage() {
    if (bottomRFid <= 0) return;
    bottomRFid -= kRadarPage;
    topRFid -= kRadarPage;
    viewChanged();
}

QString RfManager::pageText() const {
    const int count = int(filtered().size());
    // Positions are counted from 1 for display: bounds 8 and 16 over 10 tiles read "9...10", and
    // an empty list starts at 0.
    const int first = count == 0 ? 0 : bottomRFid + 1;
    return QStringLiteral("%1...%2").arg(first).arg(std::min(topRFid, count));
}

QStringList RfManager::modelNames() const {
    QStringList out;
    // Goes through all tiles and not the filtered ones, so choosing a model does not remove the
    // others from the choice.
    for (const RfTile& t : tiles_)
        if (!out.contains(t.model)) out << t.model;
    out.sort();
    return out;
}

void RfManager::supervise() {
    const std::int64_t now = clock_.nowMs();
    for (RfTile& t : tiles_) {
        // A negative time marks a tile with no update to measure silence from.
        if (t.lastUpdateMs < 0) continue;
        const int w = silenceWarning(t, now);
        if (w != t.warning) {
            t.warning = w;
            // When the warning changes to a raised level, the repeater data is dropped along with
            // it.
            if (w > 0) {
                t.repeaterId = kNoRepeater;
                t.repeaterState = 0;
            }
        }
        // Sent for every tile with a known update time, even when its warning level stays the
        // same.
        changed(t.id);
    }
}

} // namespace rf
