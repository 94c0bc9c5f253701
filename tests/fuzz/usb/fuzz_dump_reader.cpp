// The read dump: any sequence of lines, for every family.
#include "link/usb/dump_reader.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view all(reinterpret_cast<const char*>(data), size);
    const usb::DumpFamily* families[] = {&usb::kAlarmPanelDump, &usb::kPanelDump, &usb::kLorvikDump,
                                         &usb::kCommunicatorDump};
    const usb::DumpFamily& family = *families[size % 4];
    usb::DumpReader reader;
    std::vector<std::uint8_t> area(usb::kMaxDumpBytes);
    std::size_t pos = 0;
    while (pos < all.size()) {
        auto end = all.find('\n', pos);
        if (end == std::string_view::npos) end = all.size() - 1;
        const auto step = reader.feed(all.substr(pos, end - pos + 1), family);
        if (reader.announced() < 0 || reader.announced() > usb::kMaxDumpBytes) __builtin_trap();
        if (reader.hexCount() > 2 * reader.announced()) __builtin_trap();
        if (step.status == usb::DumpReader::Status::Complete) reader.decodeInto(area.data(), area.size());
        pos = end + 1;
    }
    return 0;
}
