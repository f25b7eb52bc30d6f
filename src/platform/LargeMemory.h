#pragma once

#include <cstddef>
#include <new>
#include <type_traits>
#include <vector>

namespace plat {

// Large blocks written soon after they are made (a file read whole, the nodes
// of a long series, the rows of a growing one) have their pages mapped in one
// call, on huge pages where the system gives them, instead of one page fault
// per 4 KB as the writes first reach them: on a busy machine those faults
// cost far more than the writes.

// Blocks below this size are left to fault page by page.
inline constexpr std::size_t kLargeBlockBytes = std::size_t{1} << 20;

// Maps the whole pages of [data, data + bytes) ready for writing, without
// changing what they hold. Does nothing for small blocks, and where the
// system has no such calls or memory is short: the pages then fault as usual.
void PrepareForWriting(void* data, std::size_t bytes);

// A block of memory of its own, prepared for writing as above; a large one is
// aligned to the huge-page size, so that all of it can lie on huge pages.
class LargeBlock {
public:
    // Throws std::bad_alloc.
    explicit LargeBlock(std::size_t bytes);
    LargeBlock(LargeBlock&& other) noexcept;
    LargeBlock& operator=(LargeBlock&& other) noexcept;
    ~LargeBlock();

    std::byte* Data() const { return m_data; }
    std::size_t Size() const { return m_size; }

private:
    static std::align_val_t AlignmentOf(std::size_t bytes);

    std::byte* m_data = nullptr;
    std::size_t m_size = 0;
};

// Makes room for count rows. When rows must grow they take a quarter more,
// so that the next rows of a growing series find room, and the new block is
// prepared as above before the rows are copied into it: neither the copy nor
// the rows added later fault page by page.
template <class T>
void ReserveRows(std::vector<T>& rows, std::size_t count) {
    static_assert(std::is_trivially_copyable_v<T>);
    if (count <= rows.capacity()) {
        return;
    }
    std::vector<T> grown;
    grown.reserve(count + count / 4);
    PrepareForWriting(grown.data(), grown.capacity() * sizeof(T));
    grown.assign(rows.begin(), rows.end());
    rows.swap(grown);
}

}  // namespace plat
