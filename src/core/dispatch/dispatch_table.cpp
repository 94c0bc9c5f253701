#include "core/dispatch/dispatch_table.h"

#include "core/device_code.h"
#include "texts/text_tables.h"

#include <iterator>
#include <string>
#include <type_traits>

namespace {

// One line of the table as names; the constructor turns it into routine slots.
struct RowNames {
    // Index of the row in rows_, which has 23 entries, so a code must stay below 23; the
    // constructor indexes without a range check. Two lines with the same code would fill the same
    // row, and the later one would win. The initialisers in kRows are positional and the fields
    // from model to logClear share one type, so a name put in the wrong column still compiles.
    std::uint8_t code;
    // Shown to the user, through translation, as the subject of the "not available yet" message,
    // so it is display text as well as the mark of a used row.
    const char* model;
    const char* page;
    const char* show;
    // Also decides whether the remote page can show the model: nullptr here makes remotePage
    // false.
    const char* remoteShow;
    // Set for the legacy models, which copy their page values back themselves; the newer ones name
    // a build routine instead, or neither when they work in their own window.
    const char* leave;
    const char* build;
    const char* read;
    const char* write;
    const char* validate;
    const char* load;
    const char* save;
    const char* logRead;
    const char* logClear;
    ReadKind readKind;
    LogKind logKind;
    std::uint32_t menu;
    // Lowest layout index with the log items, 0 for no limit. Wendar has 6, so layout 5 lacks them
    // and layout 6 has them.
    int logMenuFromLayout;
    bool wizardPreparing;
    bool showSetsReadPurpose;
    bool remoteSetsReadPurpose;
    bool legacy;  // legacy models: own leave copy, TransmitArea back to ConfigImage, ValueChangeAuto 0
};

// Names shared by several rows, meant for registerActionEverywhere: ten rows carry kWrite and
// three carry kHidWrite.
constexpr const char* kWrite = "WriteSettingsToDevice";
constexpr const char* kHidWrite = "HIDHolmira_WriteSettings";
// Menu bits that recur in the table: kCF is clock and files, and kLCF adds the log items to them.
constexpr std::uint32_t kCF = MenuClock | MenuFiles;
constexpr std::uint32_t kLCF = MenuLog | MenuClock | MenuFiles;

// clang-format off
constexpr RowNames kRows[] = {
 // code model     page            show                 remote show         leave                   build                     read                        write                        validate                   load                  save                  log read           log clear            read kind                log kind              menu                                        log from  wizard  show RP  remote RP  legacy
 {1,  "Quenta",  "quenta_page",  "quenta_VarOut",     nullptr,            "quenta_VarIn",         nullptr,                  nullptr,                    "quenta_write_settings",     nullptr,                   "load_config_quenta", "save_config_quenta", nullptr,           nullptr,             ReadKind::AOrLegacyDisk, LogKind::None,        kCF,                                        0,        false,  false,   false,     true},
 {2,  "Kemora",  "kemora_page",  "kemora_VarOut",     nullptr,            "kemora_VarIn",         nullptr,                  "kemora_read_settings",     "kemora_write_settings",     nullptr,                   "load_config_Kemora", "save_config_Kemora", nullptr,           nullptr,             ReadKind::Routine,       LogKind::None,        kCF,                                        0,        false,  false,   false,     true},
 {3,  "Gandor",  "gandor_page",  "gandor_VarOut",     nullptr,            "gandor_VarIn",         nullptr,                  "gandor_read_settings",     "gandor_write_settings",     nullptr,                   "load_config_Gandor", "save_config_Gandor", nullptr,           nullptr,             ReadKind::Routine,       LogKind::None,        kCF,                                        0,        false,  false,   false,     true},
 {4,  "Holmira", "holmira_page", "holmira_VarOut",    nullptr,            "holmira_VarIn",        nullptr,                  "MASSHolmira_read_settings","MASSHolmira_write_settings",nullptr,                   "load_config_Holmira","save_config_Holmira",nullptr,           nullptr,             ReadKind::Routine,       LogKind::None,        kCF,                                        0,        false,  false,   false,     true},
 {5,  "Ubrel",   "ubrel_page",   "ubrel_RefreshValues",nullptr,           "ubrel_RenewVariables", nullptr,                  "ubrel_com_data",           "ubrel_write_settings",      nullptr,                   "load_config_ubrel",  "save_config_ubrel",  nullptr,           nullptr,             ReadKind::Routine,       LogKind::None,        MenuFiles,                                  0,        false,  false,   false,     true},
 {6,  "Velmora", "velmora_page", "GetConfig_Velmora", "GetConfig_Velmora",nullptr,                "ConfigToDataBufVelmora", nullptr,                    kWrite,                      "QuentaConfigValidation",  "load_config_Velmora","save_config_Velmora",nullptr,           nullptr,             ReadKind::AOrLegacyDisk, LogKind::None,        MenuInfo | MenuWizard | kCF,                0,        true,   true,    true,      false},
 {7,  "Morvik",  "morvik_page",  "morvik_VarOut",     "morvik_VarOut",    nullptr,                "ConfigToDataBufMorvik",  nullptr,                    kWrite,                      "TalvaneConfigValidation", "load_config_Morvik", "save_config_Morvik", nullptr,           nullptr,             ReadKind::A,             LogKind::SystemLog,   MenuInfo | kLCF,                            0,        false,  true,    true,      false},
 {8,  "Wendar",  "wendar_page",  "wendar_VarOut",     nullptr,            nullptr,                "wendar_VarIn",           nullptr,                    kWrite,                      "WendarConfigValidation",  "load_config_wendar", "save_config_wendar", nullptr,           nullptr,             ReadKind::B,             LogKind::SystemLog,   MenuLog | MenuFiles,                        6,        false,  false,   false,     false},
 {9,  "Lorvik",  "lorvik_page",  "lorvik_VarOut",     "lorvik_VarOut",    nullptr,                "ConfigToDataBufLorvik",  nullptr,                    kWrite,                      "LorvikConfigValidation",  "load_config_lorvik", "save_config_lorvik", nullptr,           nullptr,             ReadKind::B,             LogKind::LorvikLog,   kLCF,                                       0,        false,  false,   false,     false},
 {10, "Vitrol",  "vitrol_page",  "holmira_VarOutHID", "holmira_VarOutHID",nullptr,                "ConfigToDataBufVitrol",  nullptr,                    kHidWrite,                   "SarnetConfigValidation",  "load_config_Vitrol", "save_config_Vitrol", "GetLogHIDVitrol", "ClearLogHIDVitrol", ReadKind::B,             LogKind::Routines,    kLCF,                                       0,        false,  false,   true,      false},
 {12, "Dustan",  "dustan_page",  "dustan_VarOut",     "dustan_VarOut",    nullptr,                "ConfigToDataBufDustan",  nullptr,                    kWrite,                      "LorvikConfigValidation",  "load_config_dustan", "save_config_dustan", nullptr,           nullptr,             ReadKind::B,             LogKind::LorvikLog,   kLCF,                                       0,        false,  false,   false,     false},
 {13, "Sarnet/Pemalo","pemalo_page",  "pemalo_VarOut",     "pemalo_VarOut",    nullptr,                "ConfigToDataBufSarnet",  nullptr,                    kHidWrite,                   "SarnetConfigValidation",  "load_config_Pemalo", "save_config_Pemalo", "GetLogHIDVitrol", "ClearLogHIDVitrol", ReadKind::B,             LogKind::Routines,    kLCF,                                       0,        false,  false,   true,      false},
 {14, "Talvane", "talvane_page", "talvane_VarOut",    "talvane_VarOut",   nullptr,                "ConfigToDataBufTalvane", nullptr,                    kWrite,                      "TalvaneConfigValidation", "load_config_Talvane","save_config_Talvane",nullptr,           nullptr,             ReadKind::A,             LogKind::SystemLog,   MenuInfo | MenuDiagnostics | kLCF,          0,        false,  true,    true,      false},
 {15, "Yarlo",   "yarlo_page",   "yarlo_VarOut",      "yarlo_VarOut",     nullptr,                "ConfigToDataBufYarlo",   nullptr,                    kWrite,                      "WendarConfigValidation",  "load_config_yarlo",  "save_config_yarlo",  nullptr,           nullptr,             ReadKind::B,             LogKind::SystemLog,   kLCF,                                       4,        false,  false,   false,     false},
 {16, "Sokira",  "sokira_page",  "GetConfig_Sokira",  "GetConfig_Sokira", nullptr,                "ConfigToDataBufSokira",  nullptr,                    kWrite,                      "QuentaConfigValidation",  "load_config_Sokira", "save_config_Sokira", nullptr,           nullptr,             ReadKind::AOrLegacyDisk, LogKind::None,        MenuInfo | MenuWizard | kCF,                0,        true,   true,    true,      false},
 {17, "Mavlet",  "mavlet_page",  nullptr,             nullptr,            nullptr,                nullptr,                  "mavlet_read_settings",     "mavlet_write_settings",     nullptr,                   "load_config_mavlet", "save_config_mavlet", nullptr,           nullptr,             ReadKind::OwnWindow,     LogKind::None,        MenuSms | kCF,                              0,        false,  false,   false,     false},
 {18, "Korvin",  "korvin_page",  nullptr,             nullptr,            nullptr,                nullptr,                  "korvin_read_settings",     "korvin_write_settings",     nullptr,                   "load_config_korvin", "save_config_korvin", nullptr,           nullptr,             ReadKind::OwnWindow,     LogKind::None,        MenuDiagnostics | kCF,                      0,        false,  false,   false,     false},
 {19, "Tundel",  "tundel_page",  "GetConfig_tundel",  "GetConfig_tundel", nullptr,                "ConfigToDataBufTundel",  nullptr,                    kWrite,                      "QuentaConfigValidation",  "load_config_Tundel", "save_config_Tundel", nullptr,           nullptr,             ReadKind::AOrLegacyDisk, LogKind::TundelGated, MenuInfo | MenuWizard | MenuFirmware | kLCF, 0,       true,   true,    true,      false},
 {21, "Jastel",  "jastel_page",  "jastel_VarOut",     "jastel_VarOut",    nullptr,                "ConfigToDataBufJastel",  nullptr,                    kHidWrite,                   "SarnetConfigValidation",  "load_config_Jastel", "save_config_Jastel", "GetLogHIDVitrol", "ClearLogHIDVitrol", ReadKind::B,             LogKind::Routines,    kLCF,                                       0,        false,  false,   true,      false},
 {22, "Zerkin",  "zerkin_page",  "zerkin_VarOut",     "zerkin_VarOut",    nullptr,                "ConfigToDataBufZerkin",  nullptr,                    kWrite,                      "WendarConfigValidation",  "load_config_zerkin", "save_config_zerkin", nullptr,           nullptr,             ReadKind::B,             LogKind::SystemLog,   kLCF,                                       0,        false,  false,   false,     false},
};
// clang-format on

// A named slot that tells the user it is not available until its family registers it.
template <class Result>
Routine<Result> planned(const char* model, const char* name) {
    // A null name returns the slot with an empty fn. Running an empty std::function throws
    // std::bad_function_call, so test present() before calling fn directly.
    Routine<Result> r;
    if (name == nullptr) return r;
    r.name = name;
    r.fn = [model](DispatchContext& ctx) -> Result {
        notAvailableYet(ctx, model);
        if constexpr (!std::is_void_v<Result>) return Result{};
    };
    return r;
}

// Puts fn into the slot if the slot has this name and reports whether it did. The same fn may be
// offered to several slots in turn, so it is copied and not moved; moving it would leave the
// second matching slot with an unspecified function.
template <class Result>
bool assign(Routine<Result>& slot, std::string_view name, std::function<Result(DispatchContext&)>& fn) {
    // Presence is tested first because comparing a string_view with a null pointer is undefined.
    // The comparison is by text, not by address, so a family may pass its own copy of the name.
    if (!slot.present() || name != slot.name) return false;
    slot.fn = fn;
    // Takes the slot off the list of notAvailableRoutines. Registering the same name again simply
    // replaces the routine.
    slot.available = true;
    return true;
}

} // namespace

// The subject is translated by itself and then put in place of XX in the translated sentence, so
// each translation of the sentence has to keep the XX marker. The length is passed along because a
// string_view need not end in a zero.
QString notAvailableYetText(std::string_view subject) {
    const QString what = texts::translate(QString::fromUtf8(subject.data(), qsizetype(subject.size())));
    return texts::translate("XX: this function is not available yet in this version of Tarvik.")
        .replace(QStringLiteral("XX"), what);
}

void notAvailableYet(DispatchContext& ctx, std::string_view subject) {
    ctx.host.showMessage(notAvailableYetText(subject), texts::translate("Information"), MsgIcon::Information);
}

// The built-in pre-write rules are copied into a vector so that families can replace or extend
// them at run time. Codes without a line in kRows, which are 0, 11 and 20, keep a default row
// whose model is nullptr, and row() relies on that.
DispatchTable::DispatchTable() : preWrite_(std::begin(kPreWriteRules), std::end(kPreWriteRules)) {
    for (const RowNames& n : kRows) {
        DispatchRow& r = rows_[n.code];
        r.code = n.code;
        r.model = n.model;
        r.page = planned<void>(n.model, n.page);
        r.show = planned<void>(n.model, n.show);
        r.remoteShow = planned<void>(n.model, n.remoteShow);
        r.leave = planned<void>(n.model, n.leave);
        r.build = planned<std::int32_t>(n.model, n.build);
        r.read = planned<void>(n.model, n.read);
        r.write = planned<void>(n.model, n.write);
        r.validate = planned<bool>(n.model, n.validate);
        r.load = planned<void>(n.model, n.load);
        r.save = planned<void>(n.model, n.save);
        r.logRead = planned<void>(n.model, n.logRead);
        r.logClear = planned<void>(n.model, n.logClear);
        r.readKind = n.readKind;
        r.logKind = n.logKind;
        r.menu = n.menu;
        r.logMenuFromLayout = n.logMenuFromLayout;
        r.wizardPreparing = n.wizardPreparing;
        r.showSetsReadPurpose = n.showSetsReadPurpose;
        // A model that sets ReadPurpose on the USB page sets it on the remote page too, whatever
        // its remote column says. The remote column matters by itself for Vitrol, which has false
        // for show and true for remote and so sets it on the remote page only.
        r.remoteSetsReadPurpose = n.remoteSetsReadPurpose || n.showSetsReadPurpose;
        // Derived, not listed: Wendar has no remoteShow and gets false, while Lorvik names one and
        // gets true. Adding a remote show name to a line therefore also opens the remote page for
        // that code.
        r.remotePage = n.remoteShow != nullptr;
        // One legacy column feeds two flags: this one and, except for Ubrel,
        // leaveCopiesTransmitArea below. Wendar gets the second flag without being legacy.
        r.legacyWrite = n.legacy;
        // Ubrel keeps its own 1124-byte object; Wendar builds into the TransmitArea.
        r.leaveCopiesTransmitArea =
            (n.legacy && n.code != devcode::Ubrel) || n.code == devcode::Wendar;
    }
    // Only the Quenta row reads a legacy USB disk; Velmora, Sokira and Tundel use it "as Quenta".
    rows_[devcode::Quenta].readLegacy = planned<void>("Quenta", "quenta_read_settings");
    // The Talvane iButton option bit lives in its configuration.
    rows_[devcode::Talvane].iButtonSecondPassword =
        planned<bool>("Talvane", "talvane_IButtonOption");
}

// Takes an int so that out-of-range values, negative ones included, can be refused before the
// array is indexed. Codes such as 0, 11, 20 and 23 give the shared empty row, so the result is
// always a valid reference; check model for nullptr to learn whether the code is known.
const DispatchRow& DispatchTable::row(int code) const {
    if (code < 1 || code >= int(rows_.size()) || rows_[code].model == nullptr) return none_;
    return rows_[code];
}

// Unlike row(), this returns the code's own entry even if it names no model. Codes from 23 up get
// none_, whose slots have no names, so assign refuses them and the register methods return false.
DispatchRow& DispatchTable::rowForRegistration(std::uint8_t code) {
    return code < rows_.size() ? rows_[code] : none_;
}

// Fills every action slot of one row that has the name. For code 6, "GetConfig_Velmora" stands
// under both show and remoteShow, so one call serves the USB page and the remote page. The name is
// only compared, never stored, so it need not outlive the call.
bool DispatchTable::registerAction(std::uint8_t code, std::string_view name,
                                   std::function<void(DispatchContext&)> fn) {
    DispatchRow& r = rowForRegistration(code);
    bool any = false;
    // Lists the slots by hand: a new action slot in DispatchRow must be added here, or its name
    // can never be registered. The loop does not stop at the first match, because a name may occur
    // twice in a row.
    for (ActionRoutine* s : {&r.page, &r.show, &r.remoteShow, &r.leave, &r.read, &r.readLegacy,
                             &r.write, &r.load, &r.save, &r.logRead, &r.logClear})
        any |= assign(*s, name, fn);
    return any;
}

// Counts rows, not slots: a row that takes the name in two slots adds 1.
// "HIDHolmira_WriteSettings" gives 3, for codes 10, 13 and 21. A result of 0 means that no row
// knows the name, which usually points to a spelling difference.
int DispatchTable::registerActionEverywhere(std::string_view name,
                                            std::function<void(DispatchContext&)> fn) {
    int n = 0;
    // Each row receives its own copy of fn, so state captured by value is not shared between
    // models; capture a reference or a pointer if it must be.
    for (DispatchRow& r : rows_)
        if (r.model != nullptr && registerAction(r.code, name, fn)) ++n;
    return n;
}

bool DispatchTable::registerCheck(std::uint8_t code, std::string_view name,
                                  std::function<bool(DispatchContext&)> fn) {
    DispatchRow& r = rowForRegistration(code);
    bool any = false;
    for (CheckRoutine* s : {&r.validate, &r.iButtonSecondPassword}) any |= assign(*s, name, fn);
    return any;
}

// A row has a single build slot, so the result of assign is the answer. The routine must return
// the image size, with 0 kept for failure.
bool DispatchTable::registerBuild(std::uint8_t code, std::string_view name,
                                  std::function<std::int32_t(DispatchContext&)> fn) {
    return assign(rowForRegistration(code).build, name, fn);
}

// Code and starting layout together are the key. A rule for code 14 from layout 9 replaces the
// built-in one, while a rule for code 14 from layout 11 is a new entry.
void DispatchTable::registerPreWriteRule(const PreWriteRule& rule) {
    for (PreWriteRule& r : preWrite_)
        if (r.code == rule.code && r.fromLayout == rule.fromLayout) {
            // Overwriting in place keeps the rule's position, and with it the order in which the
            // Write command tries the rules.
            r = rule;
            return;
        }
    // New rules go last, so they are tried after the existing ones. The append may move the
    // vector's storage, so do not hold a pointer or iterator into preWriteRules() across a
    // registration.
    preWrite_.push_back(rule);
}

// Entries come in code order and, within a row, in the order of the calls below. A name that
// stands in two open slots is listed twice, as "6: GetConfig_Velmora" is until it is registered.
std::vector<std::string> DispatchTable::notAvailableRoutines() const {
    std::vector<std::string> out;
    // Generic in the slot because actions, checks and builds are different Routine types.
    auto add = [&](const DispatchRow& r, const auto& slot) {
        // The presence test also protects the string building in the next statement, which must
        // not append a null name.
        if (slot.present() && !slot.available)
            out.push_back(std::to_string(r.code) + ": " + slot.name);
    };
    for (const DispatchRow& r : rows_) {
        if (r.model == nullptr) continue;
        add(r, r.page); add(r, r.show); add(r, r.remoteShow); add(r, r.leave); add(r, r.build);
        add(r, r.read); add(r, r.readLegacy); add(r, r.write); add(r, r.validate); add(r, r.load);
        add(r, r.save); add(r, r.logRead); add(r, r.logClear); add(r, r.iButtonSecondPassword);
    }
    return out;
}
