#include "pages/families/device_families.h"

#include "core/device_code.h"
#include "pages/alarm_panels/talvane_audio.h"
#include "pages/alarm_panels/ui/morvik_family.h"
#include "pages/communicators/ui/communicator_family.h"
#include "pages/device_windows/ui/device_windows_family.h"
#include "pages/gsm_controllers/ui/lorvik_family.h"
#include "pages/gsm_controllers/ui/sarnet_family.h"
#include "pages/gsm_controllers/ui/vitrol_family.h"
#include "pages/legacy/ui/controller_disk_family.h"
#include "pages/legacy/ui/kemora_family.h"
#include "pages/legacy/ui/quenta_family.h"
#include "pages/wireless_panels/ui/wireless_family.h"

std::vector<DeviceFamilyRow> deviceFamilyTable() {
    return {
        // device code     its own controls               the family
        {devcode::Morvik, &MorvikFamily::buildControls, [] { return std::make_unique<MorvikFamily>(); }},
        {devcode::Korvin, nullptr,                      [] { return std::make_unique<DeviceWindowsFamily>(); }},
        {devcode::Velmora, &WirelessPanelFamily::buildControls, [] { return std::make_unique<WirelessPanelFamily>(); }},
        {devcode::Wendar, &CommunicatorFamily::buildControls, [] { return std::make_unique<CommunicatorFamily>(); }},
        {devcode::Vitrol, &VitrolFamily::buildControls, [] { return std::make_unique<VitrolFamily>(); }},
        // Sarnet/Pemalo and Jastel: one family, both codes (the Vitrol's controls first).
        {devcode::SarnetPemalo, &SarnetFamily::buildControls, [] { return std::make_unique<SarnetFamily>(); }},
        // Lorvik and Dustan: one family, both codes, on tabControl17.
        {devcode::Lorvik, &LorvikFamily::buildControls, [] { return std::make_unique<LorvikFamily>(); }},
        // The USB-disk controllers on the pages they borrow (the Lorvik's, the Vitrol's).
        {devcode::Gandor, nullptr, [] { return std::make_unique<ControllerDiskFamily>(devcode::Gandor); }},
        {devcode::Holmira, nullptr, [] { return std::make_unique<ControllerDiskFamily>(devcode::Holmira); }},
        // The Quenta on its USB disk, on the wireless-panel tab pages.
        {devcode::Quenta, nullptr, [] { return std::make_unique<QuentaFamily>(); }},
        // The Kemora over its serial port or its disk, on the alarm-panel tab pages.
        {devcode::Kemora, &KemoraFamily::buildControls, [] { return std::make_unique<KemoraFamily>(); }},
    };
}

void createVoiceTrackLists() {
    talvaneAudioLists().PrepareFullAudioList(TalvaneAudioLists::kUsb);
    talvaneAudioLists().PrepareFullAudioList(TalvaneAudioLists::kRemote);
}
