#include "marketdata/SeriesNodes.h"

#include <algorithm>
#include <new>

namespace marketdata {

namespace {

// Blocks double from a few kilobytes, so that a short series takes little,
// to a few megabytes (whole huge pages), so that a long one leaves at most
// one block unused.
constexpr std::size_t kFirstBlockBytes = std::size_t{8} << 10;
constexpr std::size_t kLargestBlockBytes = std::size_t{8} << 20;

}  // namespace

std::size_t SeriesNodePool::NodeBytes(std::size_t bytes, std::size_t alignment) {
    // Blocks are aligned for any fundamental type.
    if (alignment > alignof(std::max_align_t)) {
        return 0;
    }
    alignment = std::max(alignment, alignof(FreeNode));
    const std::size_t size = std::max(bytes, sizeof(FreeNode));
    return (size + alignment - 1) / alignment * alignment;
}

void* SeriesNodePool::Allocate(std::size_t bytes, std::size_t alignment) {
    const std::size_t size = NodeBytes(bytes, alignment);
    const std::lock_guard lock(m_mutex);
    if (m_nodeBytes == 0) {
        m_nodeBytes = size;
    }
    if (size == 0 || size != m_nodeBytes) {
        return nullptr;
    }
    if (m_free != nullptr) {
        FreeNode* node = m_free;
        m_free = node->next;
        return node;
    }
    if (m_next == m_end) {
        AddBlock();
    }
    void* node = m_next;
    m_next += m_nodeBytes;
    return node;
}

bool SeriesNodePool::Deallocate(void* object, std::size_t bytes, std::size_t alignment) noexcept {
    const std::size_t size = NodeBytes(bytes, alignment);
    const std::lock_guard lock(m_mutex);
    if (size == 0 || size != m_nodeBytes) {
        return false;
    }
    m_free = ::new (object) FreeNode{m_free};
    return true;
}

void SeriesNodePool::AddBlock() {
    const std::size_t previous = m_blocks.empty() ? 0 : m_blocks.back().Size();
    const std::size_t bytes =
        std::max(previous == 0 ? kFirstBlockBytes : std::min(previous * 2, kLargestBlockBytes), m_nodeBytes);
    m_blocks.emplace_back(bytes);
    m_next = m_blocks.back().Data();
    m_end = m_next + bytes / m_nodeBytes * m_nodeBytes;
}

}  // namespace marketdata
