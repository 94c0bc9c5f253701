/*
 * Consumes the link's own replies and hands the other ones, and each request id, to the next
 * parser.
 */
#include "link/remote/remote_basic_replies.h"

#include "link/remote/remote_manager.h"

namespace ConnectionManagement {

void RemoteBasicReplies::RequestId(int id) {
    if (next_) next_->RequestId(id);
}

void RemoteBasicReplies::parse(const QByteArray& content) {
    if (content.startsWith("VER:")) {
        // A reply the manager reports as not requested is dropped here, not passed on.
        if (manager_.IsIncomingDataRequested(3) && onVersion_) onVersion_(content.mid(4));
        return;
    }
    if (content.startsWith("COFF")) {
        if (manager_.IsIncomingDataRequested(79)) manager_.closeRequested();
        return;
    }
    if (next_) next_->parse(content);
}

} // namespace ConnectionManagement
