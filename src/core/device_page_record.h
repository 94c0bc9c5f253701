#pragma once
// The shared buffer and the two device page records (0 = USB device, 1 = remote device).
// Plain data, touched only by the UI thread; worker threads hand results over queued first.
#include "core/page_state.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

inline constexpr std::size_t kAreaSize = 20480;
inline constexpr int kUsbRecord = 0;
inline constexpr int kRemoteRecord = 1;

struct ContactIdLogRecord {
    std::uint8_t bytes[10];
};

struct DevicePageRecord {
    std::int32_t ConnState;            // 0 no device, 1 connected, 2 disconnected
    std::uint8_t DeviceCode;           // model named by identification; 0 until identified
    std::uint8_t PageDeviceCode;       // model of the page shown for this record; 0 = start page
    std::int32_t LayoutIndex;          // row of the model's version table
    char FwVersionText[20];
    char FwVersionSuffix[20];
    std::uint8_t ConfigImage[kAreaSize];
    std::int32_t ConfigPresent;
    std::int32_t VersionKnown;
    std::int32_t ProgressOn;
    std::int32_t ProgressMax;
    std::int32_t ProgressValue;
    std::int32_t StateChanged;
    std::int32_t PageState;
    std::int32_t AnnouncedSize;
    std::int32_t ReadPurpose;          // 1 load, 2 re-read after add, 3 after remove, 5 radar, 6 iButton, 7 temp sensor
    char ActivePassword[7];
    char TypedPassword[7];
    ContactIdLogRecord ContactIdLists[3][256];
    char SmsLanguageList[512];
    char PeripheralText[512];
    char ModuleRevisions[11][10];
    std::int32_t FeatureLevel;
    std::int32_t HwVariant;
    std::uint8_t SlFlag;
    std::int32_t AudioVariant;
    std::int32_t ModelVariant;         // the model's variant (the Krastel, the Bruvask Tundel, the 2G forms)
    std::int32_t SingleItemWrite;
    std::int32_t UnicodeBase;
    std::int32_t LongWrite;
    std::int32_t MsState;
    std::int32_t CloudState;
    std::uint8_t ConfigLockTimeout;
    std::uint8_t PasswordPending;
    std::int32_t SecondPasswordNeeded;
    std::int32_t PasswordLength;
    std::int32_t PasswordTries;
    std::uint8_t WizardActive;
    std::uint8_t ReshowAfterRead;
    std::int32_t BlockedAction;        // 1 read, 2 write interrupted by a locked configuration
    std::int32_t Family2x;
    std::uint8_t ServiceMode;
    std::uint8_t PhoneFormatMode;
    std::int32_t WriteProtocol;        // -1 "PFW:" lines, 0 "DSC:" blocks, 1 "icfg" blocks
    std::uint32_t ParamListTag;

    // Action-bearing codes posted before the pump ran, oldest first, so none is lost when a
    // later code overwrites PageState.
    static constexpr int kMaxPendingActions = 8;
    std::int32_t PendingActions[kMaxPendingActions];
    std::int32_t PendingActionCount;
};

struct SharedBuffer {
    std::uint8_t ReceiveArea[kAreaSize];
    std::uint8_t TransmitArea[kAreaSize];
    std::uint8_t UsersDbScratch[122880];
    std::uint8_t TextScratch[100];
    std::uint8_t LogTransferFlag;
    std::int32_t AnnouncedLogSize;
    std::uint8_t* LogDataBlock;
    DevicePageRecord records[2];

    // Zero the whole buffer and apply the start-up values (WriteProtocol -1 on both records).
    void reset();
};

// VersionKnown = 0 and FwVersionText empty.
void ResetDeviceInfo(DevicePageRecord& record);

// Codes whose pump row has a further effect (a question, an install, a re-read, a message, a
// password taken over, ...): queued per record so none is lost to a later posting.
bool isActionCode(PageStateCode code);

// Post an outcome: PageState = code, then StateChanged = 1. Action codes are queued as well.
// Called off the UI thread, the posting is handed to the UI thread (queued) first.
void postPageState(DevicePageRecord& record, PageStateCode code);

// Post a progress value: ProgressMax, ProgressValue, then ProgressOn = 1 (UI thread, as above).
void postProgress(DevicePageRecord& record, std::int32_t maximum, std::int32_t value);

// Store text into a fixed 8-bit field: cut to the field length minus one, NUL-terminated.
void setFieldText(char* field, std::size_t fieldSize, std::string_view text);
template <std::size_t N>
void setFieldText(char (&field)[N], std::string_view text) { setFieldText(field, N, text); }

// The text of a NUL-terminated fixed field (never reads past the field).
template <std::size_t N>
std::string_view fieldText(const char (&field)[N]) {
    std::size_t n = 0;
    while (n < N && field[n] != '\0') ++n;
    return {field, n};
}
