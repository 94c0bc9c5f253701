#include "core/helpers/param_item.h"

#include <algorithm>

ParamItem::ParamItem(std::uint32_t id, std::uint16_t size, const std::uint8_t* data)
    : m_id(id), m_paramData(size, 0) {
    if (data) std::copy(data, data + size, m_paramData.begin());
}

void ParamItem::setData(const std::uint8_t* data, std::size_t size) {
    if (!data) return;
    const std::size_t n = std::min(size, m_paramData.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (m_paramData[i] != data[i]) {
            m_paramData[i] = data[i];
            m_modified = true;
        }
    }
}
