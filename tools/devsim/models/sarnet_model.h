#pragma once
// Simulated two-output controllers on the Vitrol protocol: "sarnet" (21.6, row 13, layout C13),
// "sarnet-12.0" (row 11, C10), "sarnet-1.0" (row 4, C4), "nubero" (21.6 under its own name),
// "jastel" (31.1, row 1, C1) and "jastel-2g" ("Jastel_2G" 31.2, row 2, C1).
#include "devsim/sim_device.h"

#include <QByteArray>
#include <QMap>

namespace devsim {

// Sarnet image of a layout (0..10, 13), laid out field by field with recognisable values; the
// bytes no control shows hold a pattern. Empty for another number.
QByteArray sarnetConfiguredImage(int layout);
// Jastel image of layout C0 (814) or C1 (815).
QByteArray jastelConfiguredImage(int layout);
// The cloud server address of those images.
inline constexpr const char* kSimCloudServer = "cloud.sim.example.invalid";

void addSarnetModels(QMap<QByteArray, SimModelFactory>& registry);

} // namespace devsim
