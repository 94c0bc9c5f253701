/*
 * Describes the four Gandor layouts as runs between image offsets and one shared MAIN structure. A
 * run names a MAIN offset and a length, then gives each placement as first layout, last layout and
 * image offset. Sizes, range texts and version rows share the same index, so a new layout needs an
 * entry in all three.
 */
#include "pages/legacy/controller_disk_model.h"

namespace {

using G = ConfigStructureGandor_MAIN;

constexpr std::size_t kSizes[] = {528, 536, 540, 548};
constexpr const char* kRanges[] = {"V3.01", "V3.02 - V3.03", "V3.04", "V3.05 - V3.10"};

// MAIN is laid out as layout 3; layout 0 lacks the restore bits and sits 5, then 4 bytes lower.
constexpr LayoutRun kRuns[] = {
    run("alarm and restore texts", offsetof(G, AlarmText), 250, {{0, 3, 0}}),
    run("input delays .. call all users", offsetof(G, InputDelay), 151, {{0, 3, 252}}),
    run("carried 4 + 1", offsetof(G, Carried404), 5, {{0, 3, 404}}),
    run("carried 5 (layout 0)", offsetof(G, CarriedLayout0), 5, {{0, 0, 409}}),
    run("restore call and SMS bits", offsetof(G, RestoreCallBits), 10, {{1, 3, 409}}),
    run("alarm call and SMS bits, carried 10, input flags", offsetof(G, AlarmCallBits), 25, {{0, 0, 414}, {1, 3, 419}}),
    run("counters .. scheduler call durations", offsetof(G, CounterValue), 34, {{0, 0, 440}, {1, 3, 444}}),
    run("call-control durations .. SMS acknowledge", offsetof(G, CallControlDuration), 47, {{0, 0, 476}, {1, 3, 480}}),
    run("operator check", offsetof(G, OperatorCheckTimeout), 8, {{3, 3, 528}}),
    run("input level", offsetof(G, InputLevel), 4, {{1, 2, 528}, {3, 3, 536}}),
    run("event log", offsetof(G, EventLogEnabled), 1, {{2, 2, 532}, {3, 3, 540}}),
};

// MAIN takes 556 bytes against 548 for the longest image, because layout 0's carried bytes have
// their own place behind the marker.
const ControllerDiskModel kModel{3, "Gandor_str", Vertions_Gandor, kSizes, kRuns, kRanges, sizeof(G), false};

} // namespace

const ControllerDiskModel& gandorModel() { return kModel; }
