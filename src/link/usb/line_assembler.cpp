#include "link/usb/line_assembler.h"

namespace usb {

LineAssembler::Result LineAssembler::feed(const QByteArray& payload, QByteArray& line) {
    if (discarding_) {
        // The rest of an over-long line, up to and including its LF, goes with it.
        if (payload.contains('\n')) discarding_ = false;
        return Result::Pending;
    }
    buffer_.append(payload);
    if (payload.contains('\n')) {
        line = std::move(buffer_);
        buffer_ = QByteArray();
        return Result::Line;
    }
    if (buffer_.size() > kMaxLineBytes) {
        buffer_.clear();
        discarding_ = true;
        return Result::Dropped;
    }
    return Result::Pending;
}

} // namespace usb
