#include "core/device_page_record.h"

#include "core/error_log.h"
#include "core/page_state_table.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <cstring>
#include <type_traits>

static_assert(std::is_trivially_copyable_v<SharedBuffer>, "the shared buffer is plain data");

void SharedBuffer::reset() {
    std::memset(static_cast<void*>(this), 0, sizeof(*this));
    for (auto& r : records) r.WriteProtocol = -1;
}

void ResetDeviceInfo(DevicePageRecord& record) {
    record.VersionKnown = 0;
    std::memset(record.FwVersionText, 0, sizeof(record.FwVersionText));
}

bool isActionCode(PageStateCode code) {
    const PageStateRow* row = findPageStateRow(toInt(code));
    return row != nullptr && row->effect != StateEffect::None;
}

namespace {

// True when the caller may touch the shared buffer directly: the UI thread, or no application
// object at all (tests and tools without an event loop).
bool onUiThread() {
    const QCoreApplication* app = QCoreApplication::instance();
    return app == nullptr || QThread::currentThread() == app->thread();
}

void postOnUiThread(DevicePageRecord& record, PageStateCode code) {
    if (isActionCode(code)) {
        if (record.PendingActionCount >= DevicePageRecord::kMaxPendingActions) {
            // Full: the oldest action gives way, so the newest request is the one that runs.
            ErrorToFile(QStringLiteral("Page state queue full: action %1 dropped")
                            .arg(record.PendingActions[0]));
            std::memmove(record.PendingActions, record.PendingActions + 1,
                         sizeof(record.PendingActions[0]) * (DevicePageRecord::kMaxPendingActions - 1));
            record.PendingActionCount = DevicePageRecord::kMaxPendingActions - 1;
        }
        record.PendingActions[record.PendingActionCount++] = toInt(code);
    }
    record.PageState = toInt(code);
    record.StateChanged = 1;
}

} // namespace

void postPageState(DevicePageRecord& record, PageStateCode code) {
    if (onUiThread()) {
        postOnUiThread(record, code);
        return;
    }
    // A worker's outcome is handed to the UI thread first; only that thread touches the record.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&record, code] { postOnUiThread(record, code); },
        Qt::QueuedConnection);
}

void postProgress(DevicePageRecord& record, std::int32_t maximum, std::int32_t value) {
    if (!onUiThread()) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [&record, maximum, value] { postProgress(record, maximum, value); },
            Qt::QueuedConnection);
        return;
    }
    record.ProgressMax = maximum;
    record.ProgressValue = value;
    record.ProgressOn = 1;
}

void setFieldText(char* field, std::size_t fieldSize, std::string_view text) {
    if (fieldSize == 0) return;
    const std::size_t n = std::min(text.size(), fieldSize - 1);
    if (n > 0) std::memcpy(field, text.data(), n);  // an empty view may carry no data pointer
    std::memset(field + n, 0, fieldSize - n);
}
