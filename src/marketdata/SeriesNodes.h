#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <type_traits>
#include <vector>

#include "platform/LargeMemory.h"

namespace marketdata {

// Where the records of a raw series live: its map's nodes are cut from
// blocks of the series' own, growing to a few megabytes each and mapped at
// once (plat::LargeBlock), instead of a heap allocation per record whose
// pages fault one by one. A million-bar cache file then loads without a
// million allocations and fifty thousand page faults. Nodes of erased records
// are kept for the next insertion; the blocks go with the series.
//
// Copies of an allocator, the map's own included, share the pool, so it
// takes its own lock: a series moved from still allocates from the pool of
// the series it was moved into.
class SeriesNodePool {
public:
    SeriesNodePool() = default;
    SeriesNodePool(const SeriesNodePool&) = delete;
    SeriesNodePool& operator=(const SeriesNodePool&) = delete;

    // Storage for one object of the size and alignment. The first kind asked
    // for is the pool's node; for any other the answer is null (the caller
    // takes it from the heap) and Deallocate false.
    void* Allocate(std::size_t bytes, std::size_t alignment);
    bool Deallocate(void* object, std::size_t bytes, std::size_t alignment) noexcept;

private:
    struct FreeNode {
        FreeNode* next;
    };

    // The room a node of the kind takes; 0 for a kind the pool cannot hold.
    static std::size_t NodeBytes(std::size_t bytes, std::size_t alignment);
    void AddBlock();

    std::mutex m_mutex;
    std::size_t m_nodeBytes = 0;
    std::vector<plat::LargeBlock> m_blocks;
    std::byte* m_next = nullptr;  // the last block's first unused node
    std::byte* m_end = nullptr;
    FreeNode* m_free = nullptr;
};

// The allocator of a raw series' map. A copied series gets a pool of its own;
// moves and swaps take the pool along.
template <class T>
class SeriesAllocator {
public:
    using value_type = T;
    using propagate_on_container_copy_assignment = std::false_type;
    using propagate_on_container_move_assignment = std::true_type;
    using propagate_on_container_swap = std::true_type;
    using is_always_equal = std::false_type;

    SeriesAllocator() : m_pool(std::make_shared<SeriesNodePool>()) {}
    // Copies share the pool; there is no move, which would leave a series
    // moved from without one.
    SeriesAllocator(const SeriesAllocator&) noexcept = default;
    SeriesAllocator& operator=(const SeriesAllocator&) noexcept = default;
    template <class U>
    SeriesAllocator(const SeriesAllocator<U>& other) noexcept : m_pool(other.m_pool) {}

    T* allocate(std::size_t count) {
        if (count == 1) {
            if (void* node = m_pool->Allocate(sizeof(T), alignof(T))) {
                return static_cast<T*>(node);
            }
        }
        return std::allocator<T>().allocate(count);
    }
    void deallocate(T* object, std::size_t count) noexcept {
        if (count != 1 || !m_pool->Deallocate(object, sizeof(T), alignof(T))) {
            std::allocator<T>().deallocate(object, count);
        }
    }

    SeriesAllocator select_on_container_copy_construction() const { return SeriesAllocator(); }

    template <class U>
    bool operator==(const SeriesAllocator<U>& other) const noexcept {
        return m_pool == other.m_pool;
    }

private:
    template <class U>
    friend class SeriesAllocator;

    std::shared_ptr<SeriesNodePool> m_pool;
};

}  // namespace marketdata
