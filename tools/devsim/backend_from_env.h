#pragma once
// Chooses the HID backend of the program: TARVIK_SIMULATED_DEVICE=<model> uses SimHidBackend with
// that model, TARVIK_SIMULATED_DEVICE=unix:<path> a simulator process serving reports on a Unix
// socket (tarvik-devsim --socket <path>); unset, the real device through hidapi with the vendor and
// product ids of Resources/site.dat.
#include "link/usb/hid_backend.h"

#include <QByteArray>

#include <memory>

namespace devsim {

std::unique_ptr<usb::HidBackend> makeHidBackend(const QByteArray& simulatedDevice);
std::unique_ptr<usb::HidBackend> makeHidBackendFromEnvironment();

} // namespace devsim
