#include "platform/LargeMemory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <utility>

namespace plat {

void PrepareForWriting(void* data, std::size_t bytes) {
    if (data == nullptr || bytes < kLargeBlockBytes) {
        return;
    }
    // madvise takes whole pages: the part of the block they cover.
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t first = (start + page - 1) & ~(page - 1);
    const std::uintptr_t end = (start + bytes) & ~(page - 1);
    if (end <= first) {
        return;
    }
    void* pages = reinterpret_cast<void*>(first);
    const std::size_t length = end - first;
    // Both are advice: a refusal (an older kernel, huge pages switched off,
    // memory short) leaves the pages to fault one by one, as without them.
    ::madvise(pages, length, MADV_HUGEPAGE);
    ::madvise(pages, length, MADV_POPULATE_WRITE);
}

LargeBlock::LargeBlock(std::size_t bytes)
    : m_data(static_cast<std::byte*>(::operator new(bytes, AlignmentOf(bytes)))), m_size(bytes) {
    PrepareForWriting(m_data, m_size);
}

LargeBlock::LargeBlock(LargeBlock&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)), m_size(std::exchange(other.m_size, 0)) {}

LargeBlock& LargeBlock::operator=(LargeBlock&& other) noexcept {
    std::swap(m_data, other.m_data);
    std::swap(m_size, other.m_size);
    return *this;
}

LargeBlock::~LargeBlock() {
    if (m_data != nullptr) {
        ::operator delete(m_data, AlignmentOf(m_size));
    }
}

std::align_val_t LargeBlock::AlignmentOf(std::size_t bytes) {
    constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;
    return std::align_val_t{bytes < kLargeBlockBytes ? alignof(std::max_align_t) : kHugePageBytes};
}

}  // namespace plat
