/*
 * Connects the Velmora, Sokira and Tundel panels to the main window: their MAIN structures,
 * dispatch rows, answer parser, wireless and sensor windows and the start-up wizard. create() must
 * run first and wires what needs no widgets; page() builds the shared page later, when a page
 * action, a load, a save or the wizard asks for it. The port classes keep no panel data, but read
 * and write the MAIN structures directly, so windows and wizard work on the same bytes. USB
 * answers come through the parser, remote ones through remoteVersion() and remoteReply().
 */
#include "pages/wireless_panels/ui/wireless_family.h"

#include "core/dispatch/dispatch_table.h"
#include "features/wireless/rf_family_port.h"
#include "core/helpers/device_text.h"
#include "core/pump/window_state.h"
#include "features/wireless/ui/sensor_windows.h"
#include "features/wireless/ui/wireless_windows.h"
#include "features/wizard/wizard_page_access.h"
#include "core/dataset/data_table.h"
#include "core/error_log.h"
#include "features/wireless/rf_kinds.h"
#include "texts/text_tables.h"
#include "pages/dispatch_rows/wireless_rows.h"
#include "pages/wireless_panels/ui/wireless_controls.h"
#include "pages/wireless_panels/ui/wireless_page.h"
#include "pages/wireless_panels/wireless_module.h"
#include "pages/wireless_panels/wireless_panel_parser.h"
#include "pages/tundel/tundel_module.h"
#include "pages/tundel/tundel_rows.h"
#include "pages/tundel/ui/tundel_controls.h"
#include "pages/tundel/ui/tundel_page.h"
#include "pages/wireless_panels/wireless_versions.h"

#include <QTabWidget>

#include <cstring>

// A model's sections as its context reaches them: the page, built on first use.
class WirelessLazySections final : public WirelessSections {
public:
    enum class Model { Velmora, Sokira, Tundel };
    WirelessLazySections(WirelessPanelFamily& family, Model model) : family_(family), model_(model) {}
    // The page's sections are saved before the sensor windows, so the Tundel's door-zone
    // adjustment, the last step of saveSensorWindows(), runs after the page has saved.
    void saveAll() override {
        WirelessPage* p = family_.page();
        // page() gives nullptr before create(), without a control builder and while the page is
        // still being built; nothing is saved then, and loadAll() skips in the same way.
        if (!p) return;
        if (model_ == Model::Tundel) p->saveTundelSections();
        else p->saveSections(model_ == Model::Sokira);
        family_.saveSensorWindows(deviceCode());
    }
    void loadAll(int readPurpose) override {
        WirelessPage* p = family_.page();
        if (!p) return;
        if (model_ == Model::Tundel) p->loadTundelSections(readPurpose);
        else p->loadSections(model_ == Model::Sokira, readPurpose);
        // After the page's zones and outputs: the keyfob and door-sensor windows.
        family_.loadSensorWindows(deviceCode());
    }
    std::uint8_t deviceCode() const {
        return std::uint8_t(model_ == Model::Tundel ? kDeviceCodeTundel : model_ == Model::Sokira ? kDeviceCodeSokira : kDeviceCodeVelmora);
    }

private:
    WirelessPanelFamily& family_;
    Model model_;
};

// A wireless-panel page as the wireless window sees it: the 16-slot table of the model's MAIN,
// each device's zones and outputs, the release of a removed device and the live zone states.
template <typename Main>
class WirelessRfPort final : public rf::RfFamilyPort {
public:
    WirelessRfPort(Main& main, WirelessPanelFamily& family) : main_(main), family_(family) {}
    // The list has one entry per slot, with an empty string for a free one, so a position in the
    // list is also the slot number. A zero first Id byte marks a slot as free.
    QStringList slotIds() const override {
        QStringList ids;
        for (const WirelessDeviceRecord& d : main_.Devices) ids << (d.Id[0] == 0 ? QString() : wirelessDeviceId(d));
        return ids;
    }
    // An unknown id gives a default DeviceInfo. Zones and outputs are found by the slot number
    // stored in their records and numbered from 1, so Zones[0] is shown as "Z1: " and its name.
    rf::DeviceInfo deviceInfo(const QString& id) const override {
        rf::DeviceInfo info;
        const int slot = slotOf(id);
        if (slot < 0) return info;
        // The record counts milliseconds and the window seconds: 90000 becomes 90.
        info.lostSeconds = main_.Devices[slot].SupervisionMs / 1000;
        for (int z = 0; z < 34; ++z)
            if (main_.Zones[z].DeviceSlot == slot && main_.Zones[z].Kind == 2)
                info.zones << QStringLiteral("Z%1: %2").arg(z + 1).arg(nameOf(main_.Zones[z].Name));
        for (int o = 0; o < 32; ++o)
            if (main_.Outputs[o].DeviceSlot == slot)
                info.outputs << QStringLiteral("C%1: %2").arg(o + 1).arg(nameOf(main_.Outputs[o].Name));
        return info;
    }
    // The device's zones and outputs become free records.
    void releaseDevice(const QString& id) override {
        // The slot is looked up by id, so this must run while the device's record still holds its
        // Id; once that is cleared, nothing is released. Unlike deviceInfo(), the zone loop does
        // not check Kind: a zone naming this slot is freed whatever its kind. Names and the other
        // fields stay as they are.
        const int slot = slotOf(id);
        if (slot < 0) return;
        for (auto& z : main_.Zones)
            if (z.DeviceSlot == slot) z.DeviceSlot = z.Kind = 255;
        for (auto& o : main_.Outputs)
            if (o.DeviceSlot == slot) o.DeviceSlot = o.Kind = 255;
    }
    // Answers that arrive here are booked on the USB record; remoteReply() passes the remote ones
    // to the same page method with the remote record.
    void zoneStatus(const QByteArray& answer) override {
        if (WirelessPage* p = family_.page()) p->UpdatingRFZstatusVelmora(answer, kUsbRecord);
    }
    // The Sokira and the Tundel switch their radio; the Velmora tells what it needs for one.
    std::optional<bool> wirelessMode() const override {
        // The test is made at compile time for each MAIN structure, so one without a WirelessMode
        // field still compiles and yields nullopt, which means "no switch" and not "off".
        if constexpr (requires { main_.WirelessMode; }) return main_.WirelessMode != 0;
        return std::nullopt;
    }
    void setWirelessMode(bool on) override {
        // For a structure without the field the call does nothing.
        if constexpr (requires { main_.WirelessMode; }) main_.WirelessMode = on ? 1 : 0;
    }
    bool accessPointNotice() const override { return !wirelessMode().has_value(); }

private:
    // Returns 0 to 15, or -1 when no occupied slot has this id. Free slots are skipped before
    // their id is formed, and the comparison is case-sensitive. If two slots had the same id, the
    // lower one would win.
    int slotOf(const QString& id) const {
        for (int s = 0; s < 16; ++s)
            if (main_.Devices[s].Id[0] != 0 && wirelessDeviceId(main_.Devices[s]) == id) return s;
        return -1;
    }
    // The array size N bounds the search for the terminating zero, so a name that fills its whole
    // field is read without running into the next one.
    template <std::size_t N> static QString nameOf(const std::uint8_t (&f)[N]) {
        return QString::fromLatin1(reinterpret_cast<const char*>(f), qsizetype(strnlen(reinterpret_cast<const char*>(f), N)));
    }
    Main& main_;
    WirelessPanelFamily& family_;
};

// A wireless-panel page as the keyfob and door-sensor windows see it: the 16 slots, the wireless
// outputs of devices that are not sirens, the virtual zones; door sensors on the Sokira and the
// Tundel, whose second zones are rows of the page's wireless-zone table.
template <typename Main>
class WirelessSensorPort final : public sensors::SensorFamilyPort, public keyfob::KeyfobStore {
public:
    // parts is kept by reference, so it has to be the family's own parts_ member and not a
    // temporary. conn is called anew on each use, which lets the port follow the user from the USB
    // page to the remote one.
    WirelessSensorPort(Main& main, bool doorSensors, const FamilyWindowParts& parts, std::function<int()> conn)
        : main_(main), doors_(doorSensors), parts_(parts), conn_(std::move(conn)) {}
    // KeyfobStore
    keyfob::Tables tables() const override {
        // The byte counts come from keyfob::Tables, so its arrays must have the same shape as
        // those in the MAIN structure (20x5, 20x5 and 20x2 bytes in the Sokira's). A change on one
        // side alone would shift or overrun the tables here and in setTables().
        keyfob::Tables t;
        std::memcpy(t.actions, main_.KeyfobActions, sizeof(t.actions));
        std::memcpy(t.events, main_.KeyfobEvents, sizeof(t.events));
        std::memcpy(t.links, main_.KeyfobLinks, sizeof(t.links));
        return t;
    }
    void setTables(const keyfob::Tables& t) override {
        std::memcpy(main_.KeyfobActions, t.actions, sizeof(t.actions));
        std::memcpy(main_.KeyfobEvents, t.events, sizeof(t.events));
        std::memcpy(main_.KeyfobLinks, t.links, sizeof(t.links));
    }
    int slotCount() const override { return 16; }
    // Gives a pointer into the MAIN structure itself, so what a window writes through it changes
    // the configuration at once. The index is not checked and must be 0 to 15.
    std::uint8_t* slot(int index) override { return reinterpret_cast<std::uint8_t*>(&main_.Devices[index]); }
    // SensorFamilyPort
    keyfob::KeyfobStore& keyfobStore() override { return *this; }
    // The numbering differs within the offer: keyfob slots count from 0, outputs and zones from 1.
    // A keyfob in Devices[3] is offered as slot 3, a virtual zone in Zones[3] as zone 4.
    keyfob::Offer keyfobOffer() override {
        keyfob::Offer o;
        for (int s = 0; s < slotCount(); ++s)
            if (keyfob::isKeyfobKind(slot(s)[0])) o.keyfobSlots.insert(s);
        for (int i = 0; i < 32; ++i) {
            const WirelessOutputRecord& r = main_.Outputs[i];
            // The order of the tests matters: DeviceSlot is 255 when there is no device, and
            // slot() would then point far beyond the 16 records. The range test must stay ahead of
            // the two slot() calls.
            if (r.Kind == 2 && r.DeviceSlot < 16 && slot(r.DeviceSlot)[0] != 0 && !sensors::isSirenKind(slot(r.DeviceSlot)[0]))
                o.outputs.insert(i + 1);
        }
        for (int z = 0; z < 34; ++z)
            if (main_.Zones[z].Kind == 5) o.zones.insert(z + 1);
        return o;
    }
    int layoutIndex() const override { return parts_.buffer->records[conn_()].LayoutIndex; }
    QStringList doorSensorIds() override { return doors_ ? sensors::doorSensorIdsOf(*this) : QStringList{}; }
    // Without door sensors the result is nullptr and doorSensorIds() is empty, so callers have to
    // test the pointer before they use the block.
    std::uint8_t* doorSensorBlock(const QString& id) override { return doors_ ? sensors::doorSensorBlockOf(*this, id) : nullptr; }
    void zone2Changed(const QString& id, door::Zone2Row row) override {
        QStringList types;
        for (const char* t : {"Int. Follower", "Instant", "24-Hour", "Delay", "Fire", "PA Silent"}) types << texts::translate(t);
        sensors::updateDoorZone2Row(parts_.dataSet ? parts_.dataSet->table(QStringLiteral("Table2")) : nullptr, id, row, types, 1, 5);
    }
    // The page re-reads after a keyfob was enrolled or removed.
    bool rereadingKeyfob() const override {
        // Without wireless windows the kind stays empty and the answer is false. The kind has to
        // be tested before it is dereferenced, as the active id may not give one.
        const auto kind = parts_.wireless ? rf::rfKindByte(parts_.wireless->activeRfId()) : std::nullopt;
        return parts_.buffer->records[conn_()].ReadPurpose == 2 && kind && keyfob::isKeyfobKind(*kind);
    }

private:
    Main& main_;
    bool doors_;
    const FamilyWindowParts& parts_;
    std::function<int()> conn_;
};

// The shared answers the Tundel page shows: the service-mode state and the supervision time-out
// the panel took. Only a page already built shows them.
class WirelessAnswerView final : public usb::SharedAnswerView {
public:
    WirelessAnswerView(const FamilyWindowParts& parts, std::function<TundelPage*()> page)
        : parts_(parts), page_(std::move(page)) {}
    // The state is read from the button text: "Enable Service Mode" offers to switch it on, so the
    // mode is off now, and any other text counts as on. The text must therefore match this literal
    // exactly.
    void setServiceModeButton(const QString& text, bool tundelPage) override {
        if (TundelPage* p = tundelPage ? page_() : nullptr) p->setServiceModeOn(text != QLatin1String("Enable Service Mode"));
    }
    void setNstSeconds(int seconds) override {
        // The answer view is registered on the link for all panels, so an answer may belong to
        // another model; the USB record's device code decides whether the Tundel page takes it.
        // setTemperatureText() applies the same test.
        if (parts_.buffer->records[kUsbRecord].DeviceCode != kDeviceCodeTundel) return;
        if (TundelPage* p = page_()) p->sections().setNstSeconds(seconds);
    }
    void setTemperatureText(const QString& text) override {
        if (parts_.buffer->records[kUsbRecord].DeviceCode != kDeviceCodeTundel) return;
        if (TundelPage* p = page_()) p->setTemperatureText(text);
    }

private:
    const FamilyWindowParts& parts_;
    std::function<TundelPage*()> page_;
};

namespace {
// The temperature unit the pages show: a ring and "c".
QString temperatureUnit() { return QString(QChar(0x25E6)) + QStringLiteral("c"); }
} // namespace

WirelessPanelFamily::WirelessPanelFamily() = default;
// Constructor and destructor are defined here because the header only forward-declares the classes
// held by unique_ptr, and deleting them needs the full types. Members are destroyed in reverse
// order of declaration, so the page and the ports go before the modules whose structures they
// refer to; keep that order in the header.
WirelessPanelFamily::~WirelessPanelFamily() = default;

void WirelessPanelFamily::buildControls(ControlBuilder& builder) {
    builder.build(wirelessSectionControls());
    builder.build(tundelSectionControls());
}

void WirelessPanelFamily::create(const FamilyWindowParts& parts) {
    // A call without link, host, buffer or dispatch leaves the family untouched and may be
    // repeated, since created_ is set after this test. After a successful call, further ones do
    // nothing.
    if (!parts.link || !parts.host || !parts.buffer || !parts.dispatch || created_) return;
    created_ = true;
    // The copy comes before the rest because the sensor ports and the answer view keep references
    // to parts_, and page() takes the builder and windows from it.
    parts_ = parts;
    using Model = WirelessLazySections::Model;
    // The sections come before the modules, which receive them as raw pointers. They can be made
    // without a page, as they ask the family for it when a load or save arrives.
    velmoraSections_ = std::make_unique<WirelessLazySections>(*this, Model::Velmora);
    sokiraSections_ = std::make_unique<WirelessLazySections>(*this, Model::Sokira);
    tundelSections_ = std::make_unique<WirelessLazySections>(*this, Model::Tundel);
    module_ = std::make_unique<WirelessPanelModule>(*parts.buffer, *parts.host, velmoraSections_.get(), sokiraSections_.get());
    // The check may itself build the page. Where page() gives nullptr there is nothing to
    // validate, and the check passes.
    auto pageCheck = [this] { return !page() || page()->QuentaConfigValidation(); };
    registerVelmoraRows(*parts.dispatch, module_->velmora(), pageCheck);
    registerSokiraRows(*parts.dispatch, module_->sokira(), pageCheck);
    tundel_ = std::make_unique<TundelModule>(*parts.buffer, *parts.host, tundelSections_.get());
    registerTundelRows(*parts.dispatch, tundel_->context(), pageCheck);
    if (WirelessWindows* wireless = parts.wireless) {
        velmoraRf_ = std::make_unique<WirelessRfPort<ConfigStructureMAIN_Velmora>>(module_->velmoraMain(), *this);
        sokiraRf_ = std::make_unique<WirelessRfPort<ConfigStructureMAIN_Sokira>>(module_->sokiraMain(), *this);
        // No tab is given yet, because the page's widgets are not looked up here; page() registers
        // the same ports again with the device-management tab.
        wireless->registerFamily(std::uint8_t(kDeviceCodeVelmora), velmoraRf_.get(), nullptr);
        wireless->registerFamily(std::uint8_t(kDeviceCodeSokira), sokiraRf_.get(), nullptr);
        tundelRf_ = std::make_unique<WirelessRfPort<ConfigStructureMAIN_Tundel>>(tundel_->main(), *this);
        wireless->registerFamily(std::uint8_t(kDeviceCodeTundel), tundelRf_.get(), nullptr);
    }
    if (parts.sensorWindows) {
        // The remote record is chosen while its page is selected, the USB record otherwise, also
        // when there is no window state. sensorConnection() follows the same rule, and the two
        // must stay alike or windows and ports would look at different records.
        const auto conn = [this] { return parts_.state && parts_.state->SelectedDevicePage == kRemoteRecord ? kRemoteRecord : kUsbRecord; };
        // The flag tells whether the model has door sensors: not on the Velmora. The ports are
        // made here but handed to the sensor windows in page(), where the tabs are at hand.
        velmoraSensors_ = std::make_unique<WirelessSensorPort<ConfigStructureMAIN_Velmora>>(module_->velmoraMain(), false, parts_, conn);
        sokiraSensors_ = std::make_unique<WirelessSensorPort<ConfigStructureMAIN_Sokira>>(module_->sokiraMain(), true, parts_, conn);
        tundelSensors_ = std::make_unique<WirelessSensorPort<ConfigStructureMAIN_Tundel>>(tundel_->main(), true, parts_, conn);
    }
    parts.dispatch->registerAction(std::uint8_t(kDeviceCodeVelmora), "velmora_page", [this](DispatchContext&) {
        if (WirelessPage* p = page()) p->velmora_page();
    });
    parts.dispatch->registerAction(std::uint8_t(kDeviceCodeSokira), "sokira_page", [this](DispatchContext&) {
        if (WirelessPage* p = page()) p->sokira_page();
    });
    parts.dispatch->registerAction(std::uint8_t(kDeviceCodeTundel), "tundel_page", [this](DispatchContext&) {
        if (WirelessPage* p = page()) p->tundel_page();
    });
    // Timers and state are created before the parser, which receives both by reference, and are
    // declared before it in the header, so they also outlive it.
    timers_ = std::make_unique<usb::QtTimerFactory>();
    state_ = std::make_unique<WirelessPanelState>();
    parser_ = std::make_unique<WirelessPanelParser>(*parts.link, *module_, *parts.host, *timers_, *state_);
    parser_->setTundelBranch(tundel_.get());
    parser_->setWizardHandOff({parts.wizardExtCommand, parts.wizardGprsTest, parts.wizardAutoRun});
    // The wireless-device answers ("zstatus:" among them) go to the wireless windows first.
    parser_->setSharedParsers([this, wireless = parts.wireless, shared = parts.sharedAnswers](const QByteArray& line) {
        // A line is offered to each of these steps in turn; none of them ends the chain, so a line
        // may be handled more than once.
        if (wireless) wireless->ParseRFpacket(line, kUsbRecord);
        if (shared) shared(line);
        // The answer to the Tundel's supervision hand-off (the link's view fills its lost-timeout box).
        const std::string_view text(line.constData(), std::size_t(line.size()));
        // The text view points into the bytes of this line and holds for the duration of the call;
        // it must not be kept for later.
        if (line.contains("usernst:")) parts_.link->ParseNstPacket(text);
        // The panel's temperature (the status poll's "Temp" answer).
        if (line.startsWith("T:") || line.contains("RTTEMP:")) parts_.link->ParseTemperatureInfo(text, temperatureUnit());
    });
    // The parser is registered after its branch, hand-offs and shared parsers are set, so the
    // first answer from the link meets a complete one.
    registerWirelessPanelParser(*parts.link, *parser_);
    // The callback reads page_ and not page(), so an incoming answer does not cause the whole page
    // to be built.
    answerView_ = std::make_unique<WirelessAnswerView>(parts_, [this] { return page_ ? page_->tundelPage() : nullptr; });
    parts.link->addAnswerView(answerView_.get());
}

bool WirelessPanelFamily::remoteVersion(std::string_view text, DevicePageRecord& record) {
    if (record.DeviceCode == kDeviceCodeTundel) return VersionParserTundel(text, record, false);
    if (record.DeviceCode == kDeviceCodeSokira) return VersionParserSokira(text, record, false);
    // Any code other than the Tundel's and the Sokira's ends up with the Velmora's version parser.
    return VersionParserVelmora(text, record, false);
}

void WirelessPanelFamily::remoteReply(const QByteArray& reply) {
    // A zone status is shown on a page already built; otherwise it is dropped, without building
    // one.
    if (reply.startsWith("zstatus:") && page_) page_->UpdatingRFZstatusVelmora(reply, kRemoteRecord);
    DevicePageRecord& r = parts_.buffer->records[kRemoteRecord];
    // The pointer is set when the page exists, the remote record is a Tundel and that record's
    // page is the selected one. The record is updated below in any case, so a reply cannot change
    // the view of the panel on USB.
    TundelPage* tundel = page_ && r.DeviceCode == kDeviceCodeTundel && parts_.state &&
                                 parts_.state->SelectedDevicePage == kRemoteRecord
                             ? page_->tundelPage()
                             : nullptr;
    // The prefix is 12 characters long, so mid(12) starts at the value: "servicemode:off" gives 0,
    // and anything else, even an empty value, gives 1.
    if (reply.startsWith("servicemode:")) {
        // The remote panel's service mode, as the USB answer sets it.
        r.ServiceMode = reply.mid(12).startsWith("off") ? 0 : 1;
        if (tundel) tundel->setServiceModeOn(r.ServiceMode != 0);
        if (parts_.pageStatus) parts_.pageStatus(true);
    } else if (reply.startsWith("RTTEMP:")) {
        // The temperature is not stored in the record here: if the Tundel's remote page is not on
        // view, the value is passed over until the next reply.
        if (tundel) tundel->setTemperatureText(usb::temperatureText(std::string_view(reply.constData(), std::size_t(reply.size())), temperatureUnit()));
        if (parts_.pageStatus) parts_.pageStatus(true);
    }
}

WirelessPage* WirelessPanelFamily::page() {
    // buildingPage_ stops a recursion: if buildPages() or the page's constructor leads back here,
    // that inner call gets nullptr and does not start a second page. Callers must therefore cope
    // with nullptr even after create().
    if (page_ || !created_ || buildingPage_ || !parts_.builder) return page_.get();
    buildingPage_ = true;
    if (parts_.buildPages) parts_.buildPages();
    page_ = std::make_unique<WirelessPage>(
        *module_, parts_, [this](bool on) {
            if (state_) state_->RestartNotificationOn = on;
        }, parts_.window, tundel_.get());
    // From here on page_ is set and the flag is down, so calls made by the following steps that
    // lead back to page() receive the finished object.
    buildingPage_ = false;
    page_->velmora_pradiniai_nustatymai();
    // The keyfob windows on the Key-fobs tab; the Sokira's and the Tundel's door sensors on a tab
    // of the peripheral devices.
    if (sensors::SensorWindows* windows = parts_.sensorWindows) {
        QWidget* keyfobs = parts_.builder->widget(QStringLiteral("tpWirelessPeripheralKeyfobs"));
        auto* peripherals = qobject_cast<QTabWidget*>(parts_.builder->widget(QStringLiteral("tcWirelessPeripheral")));
        // The sensor ports exist here because create() made them under the same condition. The
        // Velmora gets no peripherals tab, as its port offers no door sensors.
        windows->registerFamily(std::uint8_t(kDeviceCodeVelmora), velmoraSensors_.get(), keyfobs, nullptr);
        windows->registerFamily(std::uint8_t(kDeviceCodeSokira), sokiraSensors_.get(), keyfobs, peripherals);
        windows->registerFamily(std::uint8_t(kDeviceCodeTundel), tundelSensors_.get(), keyfobs, peripherals);
    }
    // The wireless-device windows of both models live on the page's device-management tab.
    if (parts_.wireless) {
        QWidget* tab = parts_.builder->widget(QStringLiteral("tpWirelessDeviceManagement"));
        parts_.wireless->registerFamily(std::uint8_t(kDeviceCodeVelmora), velmoraRf_.get(), tab);
        parts_.wireless->registerFamily(std::uint8_t(kDeviceCodeSokira), sokiraRf_.get(), tab);
        if (tundelRf_) parts_.wireless->registerFamily(std::uint8_t(kDeviceCodeTundel), tundelRf_.get(), tab);
    }
    return page_.get();
}

namespace {

// The start-up wizard's writes into one model's zone and output records (zone and output numbers
// from 1): names as device text (the oldest Velmora layout keeps plain 8-bit text), the zone type
// and the delay the zone grid shows for a Delay zone.
template <typename Main>
void fillWizardRecords(Main& main, wizard::PageAccessEnv& env, std::function<bool()> plainText) {
    // The field is cleared first, so no rest of a longer old name stays behind, and at most size -
    // 1 bytes are copied, which keeps the last byte zero: a 25-byte zone name takes 24 bytes of
    // text. plainText is asked at each write, so it follows the layout in force at that time.
    auto put = [plainText](std::uint8_t* field, std::size_t size, const QString& text) {
        const std::string s = plainText() ? text.toLatin1().toStdString() : SaveZoneNameUnicode(text, 1040);
        std::memset(field, 0, size);
        std::memcpy(field, s.data(), std::min(s.size(), size - 1));
    };
    env.storeZoneName = [&main, put](int zone, const QString& name) {
        // The number counts from 1, so zone 1 is Zones[0]; numbers outside the table are ignored.
        // The callbacks hold main by reference and must not be used after the module that owns it
        // is gone.
        if (zone >= 1 && zone <= int(std::size(main.Zones))) put(main.Zones[zone - 1].Name, sizeof(main.Zones[0].Name), name);
    };
    env.storeOutputName = [&main, put](int output, const QString& name) {
        if (output >= 1 && output <= int(std::size(main.Outputs)))
            put(main.Outputs[output - 1].Name, sizeof(main.Outputs[0].Name), name);
    };
    env.storeZoneType = [&main](int zone, int type) {
        // Types other than 0 to 5 are ignored and the zone keeps the type it had.
        if (zone >= 1 && zone <= int(std::size(main.Zones)) && type >= 0 && type < 6) main.Zones[zone - 1].ZoneType = std::uint8_t(type);
    };
    env.zoneDelay = [&main](int zone) {
        // A zone number outside the table gives 0, which a caller cannot tell from a stored delay
        // of 0.
        return zone >= 1 && zone <= int(std::size(main.Zones)) ? int(main.Zones[zone - 1].EntryDelay) : 0;
    };
}

} // namespace

bool WirelessPanelFamily::fillStartupWizardPage(std::uint8_t pageDeviceCode, wizard::PageAccessEnv& env) {
    // Returns false for other device codes; code 16 selects the Sokira's structure below. Both
    // early returns come before the first write to env, so a refused call leaves it unchanged.
    if (pageDeviceCode != kDeviceCodeVelmora && pageDeviceCode != 16 && pageDeviceCode != kDeviceCodeTundel) return false;
    WirelessPage* p = page();
    if (!p || !module_) return false;
    env.controls = &p->controls();
    env.dataSet = parts_.dataSet;
    MainWindowState* state = parts_.state;
    // The function is copied, not its result: the callbacks below ask for the record when they run
    // and see its values at that moment. It may be empty, hence the test before each call.
    auto record = env.record;
    if (pageDeviceCode == kDeviceCodeTundel && tundel_) {
        fillWizardRecords(tundel_->main(), env, [] { return false; });
        env.reservedUser10 = [record] { return record && record().ModelVariant != 0; };
        env.storeCloud = [this, state](bool on) {
            // The Tundel clears the notification flag for either choice, unlike the two other
            // models.
            if (state) state->FlShowSmartNotification = false;
            tundel_->main().CloudEnabled = on ? 1 : 0;
        };
    } else if (pageDeviceCode == 16) {
        fillWizardRecords(module_->sokiraMain(), env, [] { return false; });
        env.storeCloud = [this, state, record](bool on) {
            // The flag is raised when the cloud is switched off while the record still has a
            // CloudState other than 0: off with state 1 gives true, off with state 0 or on with
            // any state gives false.
            if (state) state->FlShowSmartNotification = !on && record && record().CloudState != 0;
            module_->sokiraMain().CloudEnabled = on ? 1 : 0;
        };
    } else {
        // Layout 0 is the one that takes plain 8-bit names. Without a record the condition is
        // false and names are written as device text.
        fillWizardRecords(module_->velmoraMain(), env, [record] { return record && record().LayoutIndex == 0; });
        env.storeCloud = [this, state, record](bool on) {
            if (state) state->FlShowSmartNotification = !on && record && record().CloudState != 0;
            module_->velmoraMain().CloudEnabled = on ? 1 : 0;
        };
    }
    // Without wireless windows the two rename callbacks are left as env had them. When env
    // supplies no connection function, 0 is passed.
    if (parts_.wireless) {
        WirelessWindows* w = parts_.wireless;
        auto connection = env.connection;
        env.renameZone = [w, pageDeviceCode, connection](const QString& id, int zone, const QString& name) {
            w->RenewZoneNameForRF(pageDeviceCode, connection ? connection() : 0, id, zone, name);
        };
        env.renameOutput = [w, pageDeviceCode, connection](const QString& id, int output, const QString& name) {
            w->RenewOutputNameForRF(pageDeviceCode, connection ? connection() : 0, id, output, name);
        };
    }
    return true;
}

int WirelessPanelFamily::sensorConnection() const {
    return parts_.state && parts_.state->SelectedDevicePage == kRemoteRecord ? kRemoteRecord : kUsbRecord;
}

// The Velmora has keyfob tables from layout 4.
static bool hasKeyfobTables(std::uint8_t code, int layout) { return code != kDeviceCodeVelmora || layout >= 4; }

void WirelessPanelFamily::loadSensorWindows(std::uint8_t code) {
    sensors::SensorWindows* windows = parts_.sensorWindows;
    // page_ is tested and not page(), so this call does not build anything. WirelessLazySections
    // asks for the page first, so on its way here page_ is already set.
    if (!windows || !page_) return;
    const int conn = sensorConnection();
    // A Velmora below layout 4 has no keyfob tables to load, so ShowWolmerkwindow() is called
    // instead; saveSensorWindows() skips the keyfob part for the same layouts.
    if (hasKeyfobTables(code, parts_.buffer->records[conn].LayoutIndex)) windows->LoadWolmerkParams(code, conn);
    else windows->ShowWolmerkwindow(code, conn);
    windows->FindAndLoadPorvelparams(code, conn);
}

void WirelessPanelFamily::saveSensorWindows(std::uint8_t code) {
    sensors::SensorWindows* windows = parts_.sensorWindows;
    if (!windows || !page_) return;
    const int conn = sensorConnection();
    if (hasKeyfobTables(code, parts_.buffer->records[conn].LayoutIndex)) windows->SaveWolmerkParams(code, conn);
    // A failure here is logged and does not stop the save; the Tundel's adjustment still runs
    // afterwards.
    if (!windows->FindAndSavePorvelparams(code, conn)) ErrorToFile(QStringLiteral("Wireless panel: door-sensor settings not saved"));
    if (code == kDeviceCodeTundel) adjustTundelDoorZones(conn);
}

// On the Tundel each door sensor's second wireless-zone row and its block agree: a row switched
// off keeps the zone enabled while the sensor uses zone 2 otherwise (off, flood, or an input from
// row 10); a row switched on makes zone 2 an input from row 10 when the block names no use.
void WirelessPanelFamily::adjustTundelDoorZones(int conn) {
    DataTable* t = parts_.dataSet ? parts_.dataSet->table(QStringLiteral("Table2")) : nullptr;
    if (!t || !tundelSensors_) return;
    // Despite its name, row is the panel's layout index, while r further down runs over the rows
    // of the table. The comparisons with 10 concern the layout.
    const int row = parts_.buffer->records[conn].LayoutIndex;
    ConfigStructureMAIN_Tundel& m = tundel_->main();
    for (const QString& id : tundelSensors_->doorSensorIds()) {
        std::uint8_t* block = tundelSensors_->doorSensorBlock(id);
        int seen = 0;
        for (int r = 0; block && r < t->rowCount(); ++r) {
            // seen goes up for rows of this sensor alone, because a different id ends the test
            // before the increment. With rows A, B, A the sensor A passes at the third row; a
            // sensor with a single row is left as it is.
            if (t->value(r, "Device ID").toString().compare(id, Qt::CaseInsensitive) != 0 || ++seen != 2) continue;
            // The first character is dropped, so "Z12" gives 12; text that is no number gives 0
            // and is refused below. The break then leaves this sensor and the outer loop goes on
            // to the next.
            const int n = t->value(r, "Zone Number").toString().mid(1).toInt();
            if (n < 1 || n > 34) break;
            const std::uint8_t use = block[1];
            if (!t->isYes(r, t->columnIndex(QStringLiteral("Status")))) {
                // Sets bit 0 and keeps the rest of Enabled. With use 32 this happens at layout 10
                // but not at 9, while bit 4 or 8 is enough on any layout.
                if ((use & 4) || (use & 8) || ((use & 32) && row >= 10)) m.Zones[n - 1].Enabled |= 1;
            } else if (!(use & (4 | 8 | 32)) && row >= 10) {
                // Adds the input bit without touching the others: at layout 10 a use of 0 becomes
                // 32 and 1 becomes 33, while a block with bit 4, 8 or 32 already set is not
                // changed.
                block[1] = std::uint8_t(use | 32);
            }
            break;
        }
    }
}
