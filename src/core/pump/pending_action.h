#pragma once
// Codes of the window's one FlagReadOrWrite: the action an awaited answer or an accepted password
// resumes. The USB command layer, the status pump's timers and the device-file transfers all
// read and set these.
enum PendingAction : int {
    kActNone = 0,
    kActRead = 1,
    kActWriteAfterCheck = 2,
    kActWrite = 3,
    kActEventLogRead = 4,      // the system log ("system.log")
    kActWirelessListRead = 5,
    kActEventLogClear = 6,
    kActCloudId = 7,
    kActEventListRead = 8,     // Contact ID events list
    kActClearEvents1 = 9,
    kActClearEvents2 = 10,
    kActClearEvents3 = 11,
    kActResetToDefault = 12,
    kActLogFileClear = 13,
    kActUsersDbRead = 14,
    kActServiceModeOn = 16,
    kActServiceModeOff = 17,
    kActIButtonPreWrite = 18,
    kActTamperClear = 19,
    kActDumpChunks = 20,
    kActNstWrite = 21,
    kActExtendedStatus = 22,
    kActFirmwareUpdate = 23,
    kActPreWriteCheck = 24,
    kActVoiceList1 = 25,
    kActVoiceList2 = 26,
    kActVoiceList3 = 27,
    kActDiagLogRead = 28,
    // The camera section uses the voice-list codes for its picture list, read and removal.
    kActImageList = kActVoiceList1,
    kActImageRead = kActVoiceList2,
    kActImageRemove = kActVoiceList3,
};
