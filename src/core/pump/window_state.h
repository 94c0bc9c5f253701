#pragma once
// Window-level state shared by the status pump, the main-window timers and the command layer.
// Owned by the main window beside the shared buffer; UI thread only.
#include <cstdint>
#include <deque>
#include <string>

struct MainWindowState {
    int SelectedDevicePage = 0;        // record used by the visible page: 0 USB, 1 remote
    bool isTarvikActive = true;        // false while busy
    int ValueChangeAuto = 0;           // 0 no change, 1 unsaved change (Write blinks), 3/2 page just filled
    int testHIDcount = 3;              // automatic re-reads left; 3 at the start of every read
    int FlAdditionalMod = 0;           // step of the follow-up sequence after a read
    int FlagReadOrWrite = 0;           // pending-action code of the command layer
    int HidFirmwareIsReflashingStateId = 0;  // non-zero while the firmware manager reflashes
    bool AutoCheckingFw = false;       // the firmware check was started automatically after a read
    bool AutoFwCheckStarted = false;   // that check already ran for this USB connection
    int writeDelay = 18;               // pacing of the write lines in ms (50 on the retry)
    int FlAddingTempSensor = 0;        // 4: a temperature-sensor enrolment is awaited
    bool FlShowSmartNotification = false;  // tell the user to restart after the cloud service went off
    bool ProceedFromStartHidEnabled = false;
    int FlLoadingConfig = 0;           // a page is being filled: its control events are no user changes
    std::deque<std::string> writeBuffer;   // queued write blocks of a block encoding
};
