#pragma once
// Sends one command line (CR included) to the device; false when it could not be sent (no
// device). The main window wires it to the USB link.
#include <string_view>

class LineSender {
public:
    virtual ~LineSender() = default;
    virtual bool sendLine(std::string_view line) = 0;
};
