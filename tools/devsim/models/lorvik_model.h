#pragma once
// Simulated Lorvik and Dustan controllers on the plain USB protocol: "lorvik" (21.4, layout L6,
// hardware HW2), "lorvik-l3" (21.2, L3, the counters generation), "fendro" (the L6 device under
// its other name) and "dustan" (21.5 build 01, D4). The dump carries the image with its CRC; a
// write ("PFW:" lines, "writeiapbuf") is taken only when its size, marker and CRC are right.
// "counter" answers the eight live counters, "counter clear" "clear", "clearlog" "clearlog:ok".
#include "devsim/models/voice_flash.h"
#include "devsim/sim_device.h"

#include <QByteArray>
#include <QMap>

namespace devsim {

// Images laid out field by field with recognisable values: Lorvik layouts 2 (L3) and 5 (L6),
// Dustan layout 3 (D4). Empty for another layout.
QByteArray lorvikConfiguredImage(int layout);
QByteArray dustanConfiguredImage(int layout);
// The live counters the simulated Lorvik answers ("counter:N:V").
inline constexpr int kSimLorvikCounters[8] = {11, 22, 33, 44, 55, 66, 77, 88};

// The voice-message flash of a simulated Lorvik or Dustan ("getflash:", "datawr:"); nullptr for
// another model.
VoiceFlash* lorvikVoiceFlash(SimModel& model);

void addLorvikModels(QMap<QByteArray, SimModelFactory>& registry);

} // namespace devsim
