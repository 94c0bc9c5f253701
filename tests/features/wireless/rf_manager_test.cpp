// One wireless window's logic on a fake clock: node polling, answers, supervision and paging.
#include "features/wireless/rf_manager.h"

#include <gtest/gtest.h>

namespace {

using namespace rf;

// The manager gets its time from one fake clock and its timers from a hub on that clock, so
// hub.advance moves time and fires whatever falls due, with no real waiting. m is declared last
// and so destroyed first, while sent, log and allowed, which its callbacks reach through this,
// still exist.
class RfManagerTest : public ::testing::Test {
protected:
    FakeClock clock;
    usb::FakeTimerHub hub{clock};
    QList<QByteArray> sent;
    QStringList log;
    bool allowed = true;
    std::unique_ptr<RfManager> m;

    void SetUp() override {
        RfManagerEvents ev;
        ev.send = [this](const QByteArray& l) {
            sent << l;
            return true;
        };
        ev.pollAllowed = [this] { return allowed; };
        ev.errorLog = [this](const QString& l) { log << l; };
        m = std::make_unique<RfManager>(7, 0, true, hub, clock, ev);
    }
    // The second argument is 1 for an enrolled device; a test that needs a device merely heard on
    // the air calls RenewRfObject itself with 0.
    void enrol(std::initializer_list<const char*> ids) {
        for (const char* id : ids) m->RenewRfObject(id, 1);
    }
};

TEST_F(RfManagerTest, PollingAsksEachEnrolledTileThenTheZoneStatusThenWaitsASecond) {
    enrol({"0B000001", "07000002"});
    m->RenewRfObject("02000003", 0);  // seen by broadcast only: not asked
    m->RFrequestEnabled(true);
    // 249 ms and then 1 ms pin the first request to exactly 250 ms after polling is switched on.
    hub.advance(249);
    EXPECT_TRUE(sent.isEmpty());
    hub.advance(1);
    ASSERT_EQ(sent, QList<QByteArray>{"GetNodeinfo:0B000001;\r"});
    EXPECT_EQ(m->RequestedRFID, "0B000001");
    m->onNodeInfo("0B000001", "Auth=1;RSSI=-40dBm;RSSIp=77");
    EXPECT_EQ(sent.last(), "GetNodeinfo:07000002;\r");  // at once
    m->onNodeInfo("07000002", "Auth=1;RSSI=-40dBm;RSSIp=50");
    EXPECT_EQ(sent.last(), "zstatus\r");
    EXPECT_EQ(m->requestInterval(), kRequestMs);
    EXPECT_EQ(m->tile("0B000001")->signal, 77);
    // The list is emptied so that the next check sees the new round alone: 1000 ms after zstatus,
    // the walk begins again at the first tile.
    sent.clear();
    hub.advance(999);
    EXPECT_TRUE(sent.isEmpty());
    hub.advance(1);
    EXPECT_EQ(sent, QList<QByteArray>{"GetNodeinfo:0B000001;\r"});
}

TEST_F(RfManagerTest, SilenceLogsSendsABareReturnAndMovesOnAfterASecond) {
    enrol({"0B000001", "07000002"});
    m->RFrequestEnabled(true);
    hub.advance(250);
    sent.clear();
    // The request went out at 250 ms, so the silence limit is 2500 ms: nothing at 2499, the bare
    // return one millisecond later.
    hub.advance(2499);
    EXPECT_TRUE(sent.isEmpty());
    hub.advance(1);
    EXPECT_EQ(sent, QList<QByteArray>{"\r"});
    EXPECT_EQ(log, QStringList{"RF respond timer!!"});
    EXPECT_TRUE(m->RequestedRFID.isEmpty());
    // The silent tile is not asked again at once. The walk goes on to the next one, so a dead
    // device can't hold up the others.
    hub.advance(1000);
    EXPECT_EQ(sent.last(), "GetNodeinfo:07000002;\r");
}

TEST_F(RfManagerTest, AnswersNobodyAskedForAreLoggedAndNeverTakeTheAskedTilesPlace) {
    enrol({"0B000001", "07000002"});
    m->onNodeInfo("0B000001", "Auth=1;RSSI=-40dBm;RSSIp=77");
    EXPECT_EQ(log.last(), "Nodeinfo received but no rfid.");
    EXPECT_EQ(m->requestInterval(), kRequestMs);
    // Switching off and on begins a new walk, so after the 250 ms delay the first tile is the one
    // being asked. The checks below depend on that.
    m->RFrequestEnabled(false);
    m->RFrequestEnabled(true);
    hub.advance(250);
    m->onNodeInfo("1C000009", "Auth=1");
    EXPECT_EQ(log.last(), "ParseRFNodePacket. unknown id: 1C000009");
    // The other enrolled tile answers: its values are taken, the walk still waits for the first.
    m->onNodeInfo("07000002", "Auth=1;RSSI=-40dBm;RSSIp=50");
    EXPECT_EQ(m->tile("07000002")->signal, 50);
    EXPECT_EQ(m->RequestedRFID, "0B000001");
    // Still -1, although 77 was reported for this tile at the start of the test: an answer that
    // comes while no request is out leaves no signal behind.
    EXPECT_EQ(m->tile("0B000001")->signal, -1);
}

TEST_F(RfManagerTest, NoPollingWhileAnActionRunsOrTheTabIsHidden) {
    enrol({"0B000001"});
    m->startAction(Action::Add);
    m->RFrequestEnabled(true);
    // 5000 ms is twenty times the first delay, so an empty list means polling is held back and not
    // just late. AddResult then ends the action.
    hub.advance(5000);
    EXPECT_TRUE(sent.isEmpty());
    m->AddResult(true);
    allowed = false;  // the tab went out of sight
    m->RFrequestEnabled(true);
    hub.advance(5000);
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_FALSE(m->polling());
    allowed = true;
    // polling() has dropped to false by now, so the test asks for polling again once it is
    // allowed.
    m->RFrequestEnabled(true);
    hub.advance(250);
    EXPECT_EQ(sent.size(), 1);
    // A connection loss ends everything.
    m->startAction(Action::Remove);
    m->ConnectionLostEventRF();
    EXPECT_FALSE(m->busy());
    EXPECT_FALSE(m->polling());
    EXPECT_TRUE(m->RequestedRFID.isEmpty());
}

TEST_F(RfManagerTest, SilentEnrolledTilesWarnAfterTheirLostTimeAndLoseTheirRepeater) {
    enrol({"0B000001", "09000002"});
    m->ProvideSystemInfoForRF("0B000001", 60, {"Z5: Hall"}, {"C3: Siren"}, {"Delay"});
    m->ProvideSystemInfoForRF("09000002", 60, {}, {}, {});
    m->RFrequestEnabled(true);
    hub.advance(250);
    // This answer gives the tile auth and a fresh sign of life, from which its 60 second lost time
    // is counted. Polling is then switched off so that no request mixes with the supervision.
    m->onNodeInfo("0B000001", "Auth=1;RSSI=-40dBm;RSSIp=60;F=1;R=0;Rs=C0");
    m->RFrequestEnabled(false);
    // The keyfob never answered, so auth is set by hand; its missing warning further down can then
    // not be put down to a missing auth.
    m->tile("09000002")->auth = 1;
    m->RefreshTimerAuto(true);
    RfTile* smoke = m->tile("0B000001");
    smoke->repeaterId = "11000001";
    smoke->repeaterState = 1;
    // 61 seconds is just past the lost time of 60 and gives the first warning level. The next
    // advance brings the total to 200 seconds, where the second level is expected; the exact
    // moment of that change is not pinned here.
    hub.advance(61000);
    EXPECT_EQ(smoke->warning, 1);
    EXPECT_EQ(smoke->repeaterId, kNoRepeater);
    hub.advance(139000);
    EXPECT_EQ(smoke->warning, 2);
    EXPECT_EQ(m->tile("09000002")->warning, 0);  // keyfobs never warn
    // A removed device loses its lost time and lists.
    m->RemoveResult(true, "0B000001");
    EXPECT_EQ(smoke->lostTime, 0);
    EXPECT_TRUE(smoke->zones.isEmpty());
}

TEST_F(RfManagerTest, ZoneAndOutputNamesAreRenewedInTheDeviceLists) {
    enrol({"0B000001"});
    // The id is given in lower case, yet the tile enrolled in upper case gets the lists, so ids
    // are matched without regard to case.
    m->ProvideSystemInfoForRF("0b000001", 60, {"Z5: Hall", "Z6: Stairs"}, {"C3: Siren"}, {});
    // 6 is the number in the "Z6:" prefix, not a place in the list, which has two entries. The
    // prefix stays and the text after it is replaced.
    m->RenewZoneNameForRF("0B000001", 6, "Kitchen");
    m->RenewOutputNameForRF("0B000001", 3, "Bell");
    EXPECT_EQ(m->tile("0B000001")->zones, (QStringList{"Z5: Hall", "Z6: Kitchen"}));
    EXPECT_EQ(m->tile("0B000001")->outputs, QStringList{"C3: Bell"});
}

TEST_F(RfManagerTest, RadarPagesThroughTheFilteredTilesInTens) {
    // i % 2 enrols the odd ones, 1, 3 and so on up to 21, which makes 11 of the 23 tiles.
    for (int i = 0; i < 23; ++i) m->RenewRfObject(QStringLiteral("0B%1").arg(i, 6, 10, QLatin1Char('0')), i % 2);
    m->viewMode = ViewMode::Radar;
    EXPECT_EQ(m->pageText(), "1...10");
    EXPECT_EQ(m->shown().size(), 10u);
    m->nextPage();
    m->nextPage();
    EXPECT_EQ(m->pageText(), "21...23");
    EXPECT_EQ(m->shown().size(), 3u);
    m->nextPage();  // no further page
    EXPECT_EQ(m->pageText(), "21...23");
    m->sortId = SortFilter::Enrolled;  // 11 enrolled: the page falls back
    // The view stood on the third page, which 11 tiles don't fill. It drops to the last page that
    // exists, and that page holds one tile, hence "11...11".
    m->GenerateRFwindow(true);
    EXPECT_EQ(m->pageText(), "11...11");
    m->previousPage();
    EXPECT_EQ(m->pageText(), "1...10");
    m->viewMode = ViewMode::Table;
    // The table is not paged: all 11 filtered tiles are shown, where a radar page stops at 10.
    EXPECT_EQ(m->shown().size(), 11u);
}

} // namespace

#include "features/wireless/rf_radar.h"

namespace {

TEST(RfRadar, TilesNeverOverlapInTheAreaTheViewGivesAndAFullAreaStillEnds) {
    // The view gives ten tiles twice the rows a grid of them needs.
    const QRect area(0, 0, 700, 2 * 4 * (62 + 4));
    const QSize tile(190, 62);
    // Each seed gives a repeatable layout, and a failure prints it, so a bad placement can be run
    // again. Three tiles of 190 fit across 700, so ten need four rows of 66, and the area has
    // eight.
    for (quint32 start = 1; start <= 20; ++start) {
        QRandomGenerator rng(start);
        const auto places = rf::placeRadarTiles(10, area, tile, 4, rng);
        ASSERT_EQ(places.size(), 10u);
        for (std::size_t i = 0; i < places.size(); ++i) {
            EXPECT_TRUE(area.contains(QRect(places[i], tile))) << start;
            for (std::size_t j = 0; j < i; ++j)
                EXPECT_FALSE(QRect(places[i], tile).intersects(QRect(places[j], tile))) << start << " " << i << " " << j;
        }
    }
    // More tiles than the area holds: every one gets a place, and the call returns.
    QRandomGenerator rng(7);
    // One 190 by 62 tile fills this area, so overlaps can't be avoided. The check is on the count
    // and on the search for a free place coming to an end.
    EXPECT_EQ(rf::placeRadarTiles(200, QRect(0, 0, 200, 100), tile, 4, rng).size(), 200u);
}

} // namespace

namespace {

// The same 30 is refused for kind 07 and taken for kind 0E. A refused value leaves lostTime at 0,
// which means no supervision, but is kept in lostTimeEdited, and one line is logged for it.
TEST_F(RfManagerTest, ALostTimeOutsideTheKindsRangeSupervisesNothing) {
    enrol({"07000001", "0E000002"});
    m->ProvideSystemInfoForRF("07000001", 30, {}, {}, {});
    m->ProvideSystemInfoForRF("0E000002", 30, {}, {}, {});
    EXPECT_EQ(m->tile("07000001")->lostTime, 0);
    EXPECT_EQ(m->tile("07000001")->lostTimeEdited, 30);
    EXPECT_EQ(m->tile("0E000002")->lostTime, 30);
    EXPECT_EQ(log.size(), 1);
}

} // namespace
