#include "core/device_page_record.h"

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
    switch (code) {
    case PageStateCode::RereadAfterAdd:
    case PageStateCode::RereadAfterRemove:
    case PageStateCode::IButtonReread:
    case PageStateCode::FwNewAvailable:
    case PageStateCode::FwUpgradeRecommended:
    case PageStateCode::FwNeedsToolUpgrade:
    case PageStateCode::FwRecommendedNeedsToolUpgrade:
    case PageStateCode::FwUpToDate:
    case PageStateCode::FwInstalling:
    case PageStateCode::FwReflashing:
        return true;
    default:
        return false;
    }
}

void postPageState(DevicePageRecord& record, PageStateCode code) {
    if (isActionCode(code) && record.PendingActionCount < DevicePageRecord::kMaxPendingActions)
        record.PendingActions[record.PendingActionCount++] = toInt(code);
    record.PageState = toInt(code);
    record.StateChanged = 1;
}

void postProgress(DevicePageRecord& record, std::int32_t maximum, std::int32_t value) {
    record.ProgressMax = maximum;
    record.ProgressValue = value;
    record.ProgressOn = 1;
}

void setFieldText(char* field, std::size_t fieldSize, std::string_view text) {
    if (fieldSize == 0) return;
    const std::size_t n = std::min(text.size(), fieldSize - 1);
    std::memcpy(field, text.data(), n);
    std::memset(field + n, 0, fieldSize - n);
}
