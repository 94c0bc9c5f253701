#pragma once
// A queue of byte blocks shared by the UI thread and the HID worker: mutex + deque, bounded.
#include <QByteArray>

#include <deque>
#include <mutex>
#include <optional>

namespace usb {

class MessageQueue {
public:
    explicit MessageQueue(std::size_t capacity) : capacity_(capacity) {}

    // False when the queue is full (the block is not queued).
    bool push(QByteArray block) {
        std::lock_guard lock(m_);
        if (q_.size() >= capacity_) return false;
        q_.push_back(std::move(block));
        return true;
    }
    std::optional<QByteArray> pop() {
        std::lock_guard lock(m_);
        if (q_.empty()) return std::nullopt;
        QByteArray b = std::move(q_.front());
        q_.pop_front();
        return b;
    }
    void clear() {
        std::lock_guard lock(m_);
        q_.clear();
    }
    std::size_t size() const {
        std::lock_guard lock(m_);
        return q_.size();
    }

private:
    mutable std::mutex m_;
    std::deque<QByteArray> q_;
    std::size_t capacity_;
};

} // namespace usb
