// The "Control / Scheduler" tiles and the temperature sensors of a Talvane, UI-thread CPU time:
// - BM_ControlTilesAfterLanguageSwitch: the main window offscreen on the page of a read C19
//   (an instant simulated Talvane with 16 enabled rules of every event kind, 16 schedulers, two
//   conditions and two system-control entries). Each pass switches the text tables to the other
//   language (English, or a translation from language files of the program folder) as the
//   window's language switch loads them, then times the window's rebuild: the family's
//   languageChanged() (every rule, scheduler and condition summary, the choices and the
//   system-control descriptions again) and the rule tile column drawn. `switch_ms` is the text
//   tables' load, not timed.
// - BM_EightSensorsReportingTick: eight sensors on the panel's 1-Wire bus, each sending its
//   "THM:" line every second from the simulated Talvane, over the USB link into the alarm-panel
//   parser (HidDataParserMorvik) and on to the sensor rows, as the window hands them; one pass
//   is one second on the injected clock: the lines of that second, the sensor windows' 1000 ms
//   timer work (staleness counters) and the rows drawn. `lines_us`, `tick_us` and `paint_us`
//   split it; `lines_per_tick` is what arrived in that second.
#include "core/device_code.h"
#include "devsim/models/talvane_image.h"
#include "devsim/models/talvane_model.h"
#include "features/sensors/ui/sensor_managers.h"
#include "features/sensors/ui/temp_replace_dialog.h"
#include "pages/alarm_panels/fake_panel.h"
#include "pages/alarm_panels/talvane_module.h"
#include "pages/alarm_panels/ui/control_rules_editor.h"
#include "pages/alarm_panels/ui/morvik_family.h"
#include "texts/language_loader.h"
#include "texts/text_sections.h"
#include "ui/dispatch/window_dispatch.h"
#include "ui/main_window/form1.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include "bench_main.h"
#include "bench_program.h"
#include "bench_wait.h"
#include "bench_window.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

using control_rules::ControlRulesEditor;

constexpr int kLayout = 18;  // C19
constexpr int kRulesAt = 5084, kSchedulersAt = 5724, kConditionsAt = 6693, kSystemAt = 7782;

// Sixteen enabled rules through every event (actions, outputs, partitions, zones, faults and
// sensors varied), sixteen schedulers, two conditions and two system-control entries.
void placeControlConfiguration(QByteArray& img) {
    struct Rule {
        int action, output, pulse, event, scheduler, partition, zoneOrFault, sensor;
    };
    static const Rule rules[16] = {
        {0, 0, 0, 0, 0, 0, 255, 255},   {8, 1, 0, 1, 0, 1, 255, 255},  {3, 2, 5, 2, 0, 255, 255, 255},
        {4, 3, 12, 3, 0, 2, 255, 255},  {0, 0, 0, 4, 0, 255, 255, 0},  {8, 1, 0, 5, 0, 255, 255, 1},
        {3, 2, 30, 6, 1, 255, 255, 255}, {0, 3, 0, 7, 2, 255, 255, 255}, {8, 0, 0, 8, 0, 255, 2, 255},
        {0, 1, 0, 9, 0, 255, 4, 255},   {3, 2, 8, 10, 0, 255, 0, 255}, {0, 3, 0, 11, 0, 255, 6, 255},
        {8, 0, 0, 12, 0, 255, 255, 0},  {0, 1, 0, 13, 0, 255, 255, 1}, {4, 2, 60, 8, 0, 255, 7, 255},
        {0, 3, 0, 0, 0, 3, 255, 255},
    };
    for (int r = 0; r < 16; ++r) {
        const Rule& k = rules[r];
        char* rec = img.data() + kRulesAt + 40 * r;
        std::memset(rec, 0, 40);
        rec[0] = 1;
        rec[1] = char(k.action);
        rec[2] = char(k.output);
        for (int b = 0; b < 4; ++b) rec[4 + b] = char(k.pulse >> (8 * b)), rec[8 + b] = char(k.event >> (8 * b));
        rec[12] = char(k.scheduler);
        const QByteArray sms = "Rule " + QByteArray::number(r + 1) + " acted";
        std::memcpy(rec + 13, sms.constData(), std::size_t(sms.size()));
        rec[37] = char(k.partition);
        rec[38] = char(k.zoneOrFault);
        rec[39] = char(k.sensor);
    }
    for (int s = 0; s < 16; ++s) {
        char* rec = img.data() + kSchedulersAt + 7 * s;
        const char times[6] = {char(6 + s % 12), char(5 * s % 60), 0, char(12 + s % 10), char(7 * s % 60), 30};
        std::memcpy(rec, times, 6);
        rec[6] = char(s % 5 == 2 ? 0x80 : (0x7F >> (s % 7)));  // every day, or a run of days
    }
    const char conditions[4][5] = {{0, 1, 0, char(255), 1},
                                   {8, 2, char(255), 2, 1},
                                   {char(255), 0, char(255), char(255), char(255)},
                                   {char(255), 0, char(255), char(255), char(255)}};
    std::memcpy(img.data() + kConditionsAt, conditions, sizeof conditions);
    std::memset(img.data() + kSystemAt, 0, 24);
    const char system[2][3] = {{1, 1, char(255)}, {2, 3, 0}};
    std::memcpy(img.data() + kSystemAt, system, sizeof system);
    devsim::writeTalvaneTrailer(img, kLayout);
}

// A second language in the program folder: every section's default texts with a prefix, as a
// translation of other lengths and letters.
void writeTranslation(const QString& folder, int slot) {
    for (int s = 0; s < texts::kSectionCount; ++s) {
        const auto section = texts::Section(s);
        const QString dir = folder + "/Resources/Text/" + QString::fromUtf8(texts::sectionInfo(section).folder);
        QDir().mkpath(dir);
        QFile f(dir + QStringLiteral("/t%1.dat").arg(slot));
        if (!f.open(QIODevice::WriteOnly)) continue;
        for (const QString& text : texts::defaultTexts(section))
            f.write((text.isEmpty() ? QString() : QStringLiteral("Ää ") + text).toUtf8() + '\n');
    }
}

void BM_ControlTilesAfterLanguageSwitch(benchmark::State& state) {
    constexpr int kTranslated = 1;
    BenchProgram program(nullptr);
    writeTranslation(program.folder.path(), kTranslated);
    InstantSimulator talvane("talvane", program.folder.path(),
                             [](devsim::SimDevice& d) { placeControlConfiguration(d.image); });
    qputenv("TARVIK_SIMULATED_DEVICE", InstantSimulator::environment(program.folder.path()));
    Form1 w;
    w.show();
    DevicePageRecord& rec = w.buffer().records[kUsbRecord];
    auto* family = dynamic_cast<MorvikFamily*>(w.family(devcode::Morvik));
    const bool read = family && waitFor([&] { return rec.ConfigPresent == 1 && rec.PageState == int(PageStateCode::ReadOk); }, 20000);
    if (read && rec.PageDeviceCode != devcode::Talvane) w.dispatch().commands().ShowUSBdeviceTab();
    ControlRulesEditor* editor = family ? family->controlEditor() : nullptr;
    if (!read || !waitFor([&] { return rec.PageDeviceCode == devcode::Talvane && w.windowState().FlagReadOrWrite == 0; }, 20000) ||
        !editor || !editor->tile(ControlRulesEditor::Page::Rules, 15)) {
        state.SkipWithError("the simulated Talvane's rules did not reach the tiles");
        return;
    }
    selectTab(w, "tpAlarmControlOptions");
    auto* column = w.findChild<QScrollArea*>(QStringLiteral("scrollControlTiles"));
    if (!column || !column->isVisible()) {
        state.SkipWithError("the rule tiles are not shown");
        return;
    }
    QCoreApplication::processEvents();
    const auto firstTile = [&] { return editor->tile(ControlRulesEditor::Page::Rules, 0)->text(); };
    if (!firstTile().startsWith(QLatin1String("1: -ON- ")) || !editor->tile(ControlRulesEditor::Page::Rules, 15)->text().startsWith("16: -ON- ")) {
        state.SkipWithError("the rules are not the configuration's");
        return;
    }
    double switchMs = 0, rebuildMs = 0, paintMs = 0;
    int slot = 0;
    for (auto _ : state) {
        slot = slot == 0 ? kTranslated : 0;
        double t = threadCpuMs();
        texts::UpdateText(slot);
        const double loaded = threadCpuMs();
        family->languageChanged();
        const double rebuilt = threadCpuMs();
        column->viewport()->repaint();
        const double painted = threadCpuMs();
        switchMs += loaded - t;
        rebuildMs += rebuilt - loaded;
        paintMs += painted - rebuilt;
        state.SetIterationTime((painted - loaded) / 1000.0);
        if (firstTile().contains(QStringLiteral("Ää")) != (slot == kTranslated)) {
            state.SkipWithError("the tiles did not follow the language");
            break;
        }
    }
    const double n = double(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["switch_ms"] = switchMs / n;
    state.counters["rebuild_ms"] = rebuildMs / n;
    state.counters["paint_ms"] = paintMs / n;
    texts::UpdateText(0);
}
BENCHMARK(BM_ControlTilesAfterLanguageSwitch)->UseManualTime()->Unit(benchmark::kMillisecond);

// ---- eight sensors ----

struct NoSections : TalvaneSections {
    int loads = 0;
    void saveAll() override {}
    void loadAll(int) override { ++loads; }
    void enableModuleOptions() override {}
};

// The window's view of the alarm-panel parser hands every line to the sensor windows: the
// temperature-sensor answers, then the light-sensor answers.
struct SensorPanelView : FakePanelView {
    sensors::SensorManagers* managers = nullptr;
    void runSharedParsers(const QByteArray& line) override {
        if (!managers) return;
        managers->ParseTempSpacket(line, kUsbRecord);
        managers->ParseLightPacket(line, kUsbRecord);
    }
};

QByteArray thmLine(int sensor, int tenths) {
    return "THM:00000000;5;28000000000000A" + QByteArray::number(sensor) + ";" + QByteArray::number(tenths) + ";0";
}

void BM_EightSensorsReportingTick(benchmark::State& state) {
    PanelRig rig(devsim::createSimModel("talvane"));
    SensorPanelView view;
    rig.parser = std::make_unique<AlarmPanelParser>(*rig.link, rig.ctx, rig.host, view, rig.state);
    rig.usbHost.parser = rig.parser.get();
    registerAlarmPanelParser(*rig.link, *rig.parser);
    NoSections sections;
    TalvaneModule module(*rig.buf, rig.host, *rig.link, &sections);
    rig.parser->setTalvaneBranch(&module);
    // The link's parser entry for the Talvane, timed.
    double linesMs = 0;
    int thmLines = 0;
    rig.link->registerModelParser(usb::kTalvane, [&](const char* text, int length) {
        const QByteArray line(text, length);
        const double t = threadCpuMs();
        rig.parser->HidDataParserMorvik(line);
        linesMs += threadCpuMs() - t;
        if (line.contains("THM:")) ++thmLines;
    });
    rig.runUntil([&] { return sections.loads > 0; });  // plugged in: identified and read once
    if (sections.loads == 0) {
        state.SkipWithError("the simulated Talvane was not read");
        return;
    }

    sensors::SensorManagersEnv env;
    env.clock = &rig.sim->clock;
    env.shownConnection = [] { return 0; };
    env.shownDeviceCode = [] { return int(devcode::Talvane); };
    env.sendUsb = [&](const QByteArray& line) { return rig.link->WriteToHid(line) == 1; };
    sensors::SensorManagers managers(std::move(env));
    view.managers = &managers;
    QWidget page;
    new QVBoxLayout(&page);
    page.resize(1100, 420);
    managers.PrepareAndShowTempSensorManagement(kUsbRecord, devcode::Talvane, &page);
    page.show();
    // The eight rows hold the eight bus sensors, as a C19 read loads them.
    sensors::sTempSensorCfg_full records[8]{};
    for (int r = 0; r < 8; ++r) {
        const QByteArray id = QByteArray::fromHex("28000000000000A" + QByteArray::number(r));
        std::memcpy(records[r].Id, id.constData(), 8);
        const QByteArray name = "Room " + QByteArray::number(r + 1);
        std::memcpy(records[r].Name, name.constData(), std::size_t(name.size()));
        records[r].Low = 5;
        records[r].High = 30;
        records[r].Kind = sensors::KindBus;
        records[r].Device = 255;
    }
    std::uint8_t info[2] = {0, 1};
    managers.LoadTempSensorSettings(kUsbRecord, devcode::Talvane, records, {}, info, 0, kLayout, 1040);
    auto& reports = static_cast<devsim::TalvaneModel&>(rig.device().model()).sensors.reports;
    for (int r = 0; r < 8; ++r) reports << devsim::TalvaneSensors::Report{thmLine(r, 200), 1000, -1};
    rig.step(2000);  // the first lines came, the rows show them
    QCoreApplication::processEvents();

    double tickMs = 0, paintMs = 0, allLinesMs = 0;
    int allLines = 0, second = 0;
    for (auto _ : state) {
        // Each sensor's next reading.
        ++second;
        for (int r = 0; r < 8; ++r) reports[r].line = thmLine(r, 150 + (second * 7 + r * 13) % 120);
        linesMs = 0;
        thmLines = 0;
        rig.step(1000);
        const double t = threadCpuMs();
        managers.timerTick();
        const double ticked = threadCpuMs();
        QCoreApplication::processEvents();
        const double painted = threadCpuMs();
        tickMs += ticked - t;
        paintMs += painted - ticked;
        allLinesMs += linesMs;
        allLines += thmLines;
        state.SetIterationTime((linesMs + painted - t) / 1000.0);
    }
    const double n = double(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["lines_us"] = allLinesMs * 1000.0 / n;
    state.counters["tick_us"] = tickMs * 1000.0 / n;
    state.counters["paint_us"] = paintMs * 1000.0 / n;
    state.counters["lines_per_tick"] = allLines / n;
    // Every row shows its sensor's last reading, connected.
    const sensors::TempSensorManager* m = managers.temperature(devcode::Talvane, kUsbRecord);
    auto* value8 = page.findChild<QLabel*>(QStringLiteral("lblTempValue8"));
    if (!m || !value8 || m->rows[7].state != sensors::StateConnected || !value8->text().endsWith(QLatin1String(" oC")))
        state.SkipWithError("the rows did not follow the sensors");
}
BENCHMARK(BM_EightSensorsReportingTick)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return runQtBenchmarks<QApplication>(argc, argv);
}
