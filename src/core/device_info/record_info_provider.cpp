#include "core/device_info/record_info_provider.h"

#include "core/device_code.h"

const RecordInfoProvider::Family* RecordInfoProvider::family() const {
    auto it = families_.find(current_);
    return it == families_.end() ? nullptr : &it->second;
}

int RecordInfoProvider::GetAtzMode() {
    const Family* f = family();
    return f && f->atz && f->atz() ? 1 : 0;
}

int RecordInfoProvider::GetZonesCount() {
    // Kemora: six zones, twelve with zone doubling (ATZ).
    if (current_ == devcode::Kemora) return GetAtzMode() == 1 ? 12 : 6;
    const Family* f = family();
    return f && f->zones ? f->zones() : -1;
}

int RecordInfoProvider::GetOutputCount() {
    // Kemora: two outputs, ten with the expansion panel shown.
    if (current_ == devcode::Kemora) return kemoraExpansionShown && kemoraExpansionShown() ? 10 : 2;
    const Family* f = family();
    return f && f->outputs ? f->outputs() : -1;
}

QString RecordInfoProvider::GetDeviceInfo(int item, int record) {
    if (record < 0 || record > 1) return {};
    if (item == 11) {
        const Family* f = family();
        return f && f->wirelessMode ? f->wirelessMode() : QString();
    }
    return moduleRevision(buffer_.records[record], item);
}
