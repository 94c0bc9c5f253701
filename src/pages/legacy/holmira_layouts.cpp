/*
 * Describes the three Holmira layouts as runs between image offsets and MAIN. Layout 0 stops
 * before the GPRS fields, layout 1 has a 16-byte server and no DNS addresses, and layout 2 has
 * everything. Sizes, range texts and version rows are matched by index, so their order must stay
 * the same.
 */
#include "pages/legacy/controller_disk_model.h"

namespace {

using H = ConfigStructureHolmira_MAIN;

// The last four bytes of each size are the marker's: in layout 0 it stands at 208, where the later
// layouts begin the GPRS profile. Layout 1 is 80 bytes shorter than layout 2 (48 of server, 32 of
// DNS), which is why its runs from the APN on sit 80 lower, 233 against 313.
constexpr std::size_t kSizes[] = {212, 360, 440};
constexpr const char* kRanges[] = {"v2.01.xx - v2.06.xx", "v3.01.xx - v3.03.xx", "v3.04.xx - v3.07.xx"};

// MAIN is layout 2, so its offsets are layout 2's.
constexpr LayoutRun kRuns[] = {
    run("input texts", offsetof(H, InputText), 27, {{0, 2, 0}}),
    run("carried 18", offsetof(H, Carried27), 18, {{0, 2, 27}}),
    run("input delays", offsetof(H, InputDelay), 12, {{0, 2, 48}}),
    run("carried 8", offsetof(H, Carried60), 8, {{0, 2, 60}}),
    run("inputs enabled", offsetof(H, InputEnabled), 3, {{0, 2, 68}}),
    run("carried 2", offsetof(H, Carried71), 2, {{0, 2, 71}}),
    run("output name", offsetof(H, OutputName), 12, {{0, 2, 73}}),
    run("output start-up, periodic test, password state", offsetof(H, OutputStartup), 4, {{0, 2, 85}}),
    run("administrator numbers", offsetof(H, AdminNumber), 100, {{0, 2, 89}}),
    run("carried 2 (189)", offsetof(H, Carried189), 2, {{0, 2, 189}}),
    run("alarm SMS to all, SMS password, language, any number", offsetof(H, AlarmSmsToAll), 8, {{0, 2, 191}}),
    run("output pulse", offsetof(H, OutputPulseDuration), 4, {{0, 2, 200}}),
    run("call back", offsetof(H, CallBackAfterControl), 1, {{0, 2, 204}}),
    run("GPRS profile", offsetof(H, GprsProfile), 9, {{1, 2, 208}}),
    run("server (layout 1)", offsetof(H, GprsServer), 16, {{1, 1, 217}}),
    run("server", offsetof(H, GprsServer), 64, {{2, 2, 217}}),
    run("DNS1, DNS2", offsetof(H, Dns1), 32, {{2, 2, 281}}),
    run("APN, user, password", offsetof(H, Apn), 96, {{1, 1, 233}, {2, 2, 313}}),
    run("protocol", offsetof(H, GprsProtocol), 1, {{1, 1, 329}, {2, 2, 409}}),
    run("ports, session", offsetof(H, GprsPort), 12, {{1, 1, 332}, {2, 2, 412}}),
    run("mode", offsetof(H, GprsMode), 1, {{1, 1, 344}, {2, 2, 424}}),
    run("call-initiated connection, SMS when log full", offsetof(H, CallInitiatedConnection), 2,
        {{1, 1, 348}, {2, 2, 428}}),
    run("carried 4", offsetof(H, Carried432), 4, {{1, 1, 352}, {2, 2, 432}}),
};

// The model holds spans, not copies, so the arrays above must keep static storage.
const ControllerDiskModel kModel{4, "Holmira_str", Vertions_Holmira, kSizes, kRuns, kRanges, sizeof(H), true};

} // namespace

const ControllerDiskModel& holmiraModel() { return kModel; }
