/*
 * Converts between the packed MAIN structure and the byte images of eleven layout rows, driven by
 * one table of runs. A run names a stretch of MAIN, its length and, per span of rows, its offset
 * in the image; a row outside those spans has no such bytes. Reading and writing walk the same
 * table, so a changed offset takes effect in both directions and has to agree with the row's entry
 * in kSizes. The tables are constants and the functions keep no state between calls.
 */
#include "pages/gsm_controllers/vitrol_layouts.h"

#include <array>
#include <cstring>

namespace {

using M = ConfigStructureVitrol_MAIN;

// A size counts the runs, the padding and the four marker bytes. Row 2 ends with the 8-byte run at
// 461, so 461 + 8 + 4 = 473. Row 1 ends with the log byte at 436, followed by three padding bytes
// and the marker at 440, which gives 444. A run added at the end of a row needs the size raised
// here as well.
constexpr std::size_t kSizes[kVitrolRowCount] = {440, 444, 473, 679, 759, 494, 780, 495, 497, 499, 565};

// Row 0 is the Holmira's layout 2: row 1 without the log byte. Rows 2..10 share every offset up
// to the output schedulers; rows 0 and 1 are not packed. In rows 7..10
// the phone number format follows the output type and verification bytes, and row 10 puts the
// configuration server right after the GPRS block: both are just offsets here.
constexpr LayoutRun kRuns[] = {
    run("input texts and carried", offsetof(M, InputText), 45, {{0, 10, 0}}),
    run("input delays and carried", offsetof(M, InputDelay), 20, {{0, 1, 48}, {2, 10, 45}}),
    run("input states and carried", offsetof(M, InputState), 5, {{0, 1, 68}, {2, 10, 65}}),
    run("output name (row 1)", offsetof(M, OutputName), 12, {{0, 1, 73}}),
    run("output name", offsetof(M, OutputName), 24, {{2, 10, 70}}),
    run("output start-up (row 1)", offsetof(M, OutputStartup), 1, {{0, 1, 85}}),
    run("output start-up and carried", offsetof(M, OutputStartup), 2, {{2, 10, 94}}),
    run("periodic test, setup state", offsetof(M, PeriodicTestDays), 3, {{0, 1, 86}, {2, 10, 96}}),
    repeated("administrator numbers (row 1)", offsetof(M, AdminNumber), 20, 5, 20, 20, {{0, 1, 89}}),
    repeated("administrator numbers", offsetof(M, AdminNumber), 15, 5, 20, 15, {{2, 10, 99}}),
    run("carried 5", offsetof(M, Carried199), 5, {{2, 10, 174}}),
    run("carried, ring buffer, alarm SMS to all", offsetof(M, Carried204), 3, {{0, 1, 189}, {2, 10, 179}}),
    run("SMS password, language, any number", offsetof(M, SmsPassword), 7, {{0, 1, 192}, {2, 10, 182}}),
    run("output pulse (row 1)", offsetof(M, OutputPulseDuration), 4, {{0, 1, 200}}),
    run("output pulse and carried", offsetof(M, OutputPulseDuration), 8, {{2, 10, 189}}),
    run("call back after control", offsetof(M, CallBackAfterControl), 1, {{0, 1, 204}, {2, 10, 197}}),
    run("GPRS block", offsetof(M, GprsProfile), 215, {{2, 10, 198}}),
    run("GPRS texts (row 1)", offsetof(M, GprsProfile), 201, {{0, 1, 208}}),
    run("GPRS protocol (row 1)", offsetof(M, GprsProtocol), 1, {{0, 1, 409}}),
    run("GPRS port (row 1)", offsetof(M, GprsPort), 4, {{0, 1, 412}}),
    run("GPRS local port (row 1)", offsetof(M, GprsLocalPort), 4, {{0, 1, 416}}),
    run("GPRS session (row 1)", offsetof(M, GprsSessionDuration), 4, {{0, 1, 420}}),
    run("GPRS mode (row 1)", offsetof(M, GprsMode), 1, {{0, 1, 424}}),
    run("configuration server", offsetof(M, ConfigurationServer), 66, {{10, 10, 413}}),
    run("call-initiated connection, SMS when log full", offsetof(M, CallInitiatedConnection), 2,
        {{0, 1, 428}, {2, 9, 413}, {10, 10, 479}}),
    run("carried i32", offsetof(M, Carried440), 4, {{0, 1, 432}, {2, 9, 415}, {10, 10, 481}}),
    run("log enabled", offsetof(M, LogEnabled), 1, {{1, 1, 436}, {2, 9, 419}, {10, 10, 485}}),
    run("users database enabled", offsetof(M, UsersDatabaseEnabled), 1, {{2, 9, 420}, {10, 10, 486}}),
    run("schedulers", offsetof(M, Schedulers), 40, {{2, 9, 421}, {10, 10, 487}}),
    run("output schedulers and carried", offsetof(M, OutputSchedulers), 8, {{2, 9, 461}, {10, 10, 527}}),
    run("carried 1", offsetof(M, Carried494), 1, {{3, 4, 469}, {6, 6, 469}}),
    run("carried 4", offsetof(M, Carried495), 4, {{3, 3, 470}}),
    run("carried 196", offsetof(M, Carried499), 196, {{3, 3, 474}, {4, 4, 470}, {6, 6, 470}}),
    run("carried 5 (row 3)", offsetof(M, Carried695), 5, {{3, 3, 670}}),
    run("cloud block", offsetof(M, CloudServer), 85, {{4, 4, 666}, {6, 6, 666}}),
    run("cloud time zone, input SMS flags", offsetof(M, CloudTimeZone), 2, {{4, 4, 751}, {6, 6, 751}}),
    run("flags", offsetof(M, Flags), 2, {{4, 4, 753}, {6, 6, 753}}),
    run("carried 15", offsetof(M, Carried789), 15, {{5, 5, 469}, {6, 6, 755}, {7, 9, 469}, {10, 10, 535}}),
    run("time synchronisation frequency", offsetof(M, TimeSyncFrequency), 4,
        {{5, 5, 484}, {6, 6, 770}, {7, 9, 484}, {10, 10, 550}}),
    run("time synchronisation enabled, call-back period", offsetof(M, TimeSyncEnabled), 2,
        {{5, 5, 488}, {6, 6, 774}, {7, 9, 488}, {10, 10, 554}}),
    run("output type and carried", offsetof(M, OutputType), 2, {{8, 9, 490}, {10, 10, 556}}),
    run("verification digits, minimum length", offsetof(M, NumberVerificationDigits), 2, {{9, 9, 492}, {10, 10, 558}}),
    run("phone number format", offsetof(M, PhoneNumberFormat), 1, {{7, 7, 490}, {8, 8, 492}, {9, 9, 494}, {10, 10, 560}}),
};

// The marker of a written image comes from this value. No run covers MAIN's own EndMarker, so what
// that field holds is not copied.
constexpr LayoutFamily kFamily{kVitrolMarker};

// The run offsets come from offsetof, so MAIN has to be seen as raw bytes starting at its first
// member. This works because the structure is packed and holds plain integers and char arrays.
std::span<std::uint8_t> bytesOf(M& m) { return {reinterpret_cast<std::uint8_t*>(&m), sizeof(M)}; }
std::span<const std::uint8_t> bytesOf(const M& m) { return {reinterpret_cast<const std::uint8_t*>(&m), sizeof(M)}; }

} // namespace

std::optional<std::size_t> vitrolLayoutSize(int row) {
    // Tested before the lookup, because a negative or too large row would index outside kSizes.
    if (row < 0 || row >= kVitrolRowCount) return std::nullopt;
    return kSizes[row];
}

bool vitrolRowHasLayout(int row) { return row >= 0 && row < kVitrolRowCount; }

std::span<const LayoutRun> vitrolLayoutRuns() { return kRuns; }
const LayoutFamily& vitrolFamily() { return kFamily; }

// A row outside the table leaves MAIN as it was. The copy goes over the old MAIN, so the end of a
// longer text left by a different row has to be cleared afterwards: administrator numbers fill 15
// of 20 bytes from row 2 on, and the output name fills 12 of 24 in rows 0 and 1.
void vitrolImageToMain(int row, std::span<const std::uint8_t> image, M& main) {
    if (!vitrolRowHasLayout(row)) return;
    copyImageToMain(kRuns, row, image, bytesOf(main));
    // Texts the image holds shorter than MAIN: the rest of the MAIN field is no part of the text.
    if (row >= 2)
        for (auto& number : main.AdminNumber) std::memset(number + 15, 0, sizeof(number) - 15);
    else
        std::memset(main.OutputName + 12, 0, sizeof(main.OutputName) - 12);
}

// Walks the same runs in the other direction. A shorter image field takes the front of the MAIN
// field: from row 2 on, bytes 0..14 of a 20-byte administrator number. The section tables use the
// same 15 for these rows, and the two have to stay equal.
void vitrolMainToImage(int row, const M& main, std::span<std::uint8_t> image) {
    if (!vitrolRowHasLayout(row)) return;
    copyMainToImage(kRuns, row, bytesOf(main), image, kFamily);
}
