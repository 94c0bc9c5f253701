#pragma once
// The replies of the link's own requests: "VER:" answers "GETVERSION" and "COFF" acknowledges
// "OFF" (the link then closes). Other replies go on to the next parser, when one is set.
#include "link/remote/remote_host.h"

#include <functional>

namespace ConnectionManagement {

class RemoteManager;

class RemoteBasicReplies final : public RemoteReplyParser {
public:
    explicit RemoteBasicReplies(RemoteManager& manager) : manager_(manager) {}
    void setNext(RemoteReplyParser* next) { next_ = next; }
    // The version text of a "VER:" reply.
    void onVersion(std::function<void(const QByteArray&)> f) { onVersion_ = std::move(f); }

    void RequestId(int id) override;
    void parse(const QByteArray& content) override;

private:
    RemoteManager& manager_;
    RemoteReplyParser* next_ = nullptr;
    std::function<void(const QByteArray&)> onVersion_;
};

} // namespace ConnectionManagement
