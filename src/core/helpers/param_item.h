#pragma once
// One identified configuration item of the parameter-list protocol: its id, its own copy of the
// data (the length is the data size) and whether setData changed it.
#include <cstdint>
#include <vector>

class ParamItem {
public:
    ParamItem(std::uint32_t id, std::uint16_t size, const std::uint8_t* data);

    // Compares over at most the item's own size and stores the bytes that differ; a longer input
    // is cut, a shorter one changes only its first bytes. Marks the item modified when any differed.
    void setData(const std::uint8_t* data, std::size_t size);

    std::uint32_t getId() const { return m_id; }
    const std::vector<std::uint8_t>& getData() const { return m_paramData; }
    std::uint16_t getDataSize() const { return static_cast<std::uint16_t>(m_paramData.size()); }
    bool isModified() const { return m_modified; }

private:
    std::uint32_t m_id;
    std::vector<std::uint8_t> m_paramData;
    bool m_modified = false;
};
