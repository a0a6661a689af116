// The replaced global operator new and delete. Every block carries a small
// header in front of the pointer handed out: the requested size and the
// header's own length (larger for over-aligned blocks), so that delete knows
// how much to subtract and where the underlying malloc block starts.
#include "heap_counter.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

namespace bench::heap {
namespace {

// Sum of the requested sizes of live blocks, without headers or alignment padding. FreeCounted
// subtracts the size stored in the header, so the stored and the added value must stay the same.
std::size_t current = 0;
std::size_t peak = 0;

// Room for two size_t values, and enough to keep the pointer behind it aligned for max_align_t.
// With 8-byte size_t and 16-byte maximum alignment, both candidates are 16.
constexpr std::size_t kBaseHeader = alignof(std::max_align_t) >= 2 * sizeof(std::size_t)
                                        ? alignof(std::max_align_t)
                                        : 2 * sizeof(std::size_t);

void* AllocateCounted(std::size_t size, std::size_t alignment) noexcept
{
    // An over-aligned block gives up one whole alignment step as header, so raw + header is still
    // aligned: alignment 64 gives a 64-byte header.
    const std::size_t header = alignment > kBaseHeader ? alignment : kBaseHeader;
    // The second header covers the rounding up below, at most alignment - 1 bytes, so neither size
    // computation can wrap.
    if (size > SIZE_MAX - 2 * header) return nullptr;
    void* raw = nullptr;
    if (alignment > kBaseHeader) {
        // The size passed to aligned_alloc is made a multiple of the alignment: size 100 at
        // alignment 64 gives (64 + 100 + 63) / 64 * 64 = 192.
        const std::size_t total = (header + size + alignment - 1) / alignment * alignment;
        raw = std::aligned_alloc(alignment, total);
    } else {
        raw = std::malloc(header + size);
    }
    if (raw == nullptr) return nullptr;
    unsigned char* user = static_cast<unsigned char*>(raw) + header;
    // The pair ends directly at the user pointer whatever the header's length, so FreeCounted can
    // read it before knowing the alignment.
    const std::size_t info[2] = {size, header};
    std::memcpy(user - sizeof info, info, sizeof info);
    current += size;
    if (current > peak) peak = current;
    return user;
}

void FreeCounted(void* pointer) noexcept
{
    // Deleting null is legal and must do nothing; there is no header to read.
    if (pointer == nullptr) return;
    unsigned char* user = static_cast<unsigned char*>(pointer);
    std::size_t info[2];
    std::memcpy(info, user - sizeof info, sizeof info);
    current -= info[0];
    // free accepts blocks from both malloc and aligned_alloc, so the path taken at allocation need
    // not be recorded.
    std::free(user - info[1]);
}

void* AllocateOrThrow(std::size_t size, std::size_t alignment)
{
    // Retries for as long as a new-handler is installed. A handler must therefore release memory,
    // change the handler, throw or end the program; it is fetched again each turn because it may
    // have replaced itself.
    for (;;) {
        if (void* pointer = AllocateCounted(size, alignment)) return pointer;
        const std::new_handler handler = std::get_new_handler();
        if (handler == nullptr) throw std::bad_alloc();
        handler();
    }
}

void* AllocateOrNull(std::size_t size, std::size_t alignment) noexcept
{
    // The nothrow forms still run the new-handler; whatever it throws, like bad_alloc, becomes
    // null here.
    try {
        return AllocateOrThrow(size, alignment);
    } catch (...) {
        return nullptr;
    }
}

} // namespace

std::size_t Current() noexcept { return current; }
std::size_t Peak() noexcept { return peak; }
void ResetPeak() noexcept { peak = current; }

} // namespace bench::heap

using bench::heap::AllocateOrNull;
using bench::heap::AllocateOrThrow;
using bench::heap::FreeCounted;

namespace {
constexpr std::size_t kDefaultAlignment = alignof(std::max_align_t);
std::size_t AlignmentOf(std::align_val_t alignment) { return static_cast<std::size_t>(alignment); }
} // namespace

void* operator new(std::size_t size) { return AllocateOrThrow(size, kDefaultAlignment); }
void* operator new[](std::size_t size) { return AllocateOrThrow(size, kDefaultAlignment); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return AllocateOrNull(size, kDefaultAlignment); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return AllocateOrNull(size, kDefaultAlignment);
}
void* operator new(std::size_t size, std::align_val_t alignment) { return AllocateOrThrow(size, AlignmentOf(alignment)); }
void* operator new[](std::size_t size, std::align_val_t alignment)
{
    return AllocateOrThrow(size, AlignmentOf(alignment));
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return AllocateOrNull(size, AlignmentOf(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return AllocateOrNull(size, AlignmentOf(alignment));
}

// All the delete forms ignore their size and alignment arguments, since the header holds what is
// needed.
void operator delete(void* pointer) noexcept { FreeCounted(pointer); }
void operator delete[](void* pointer) noexcept { FreeCounted(pointer); }
void operator delete(void* pointer, std::size_t) noexcept { FreeCounted(pointer); }
void operator delete[](void* pointer, std::size_t) noexcept { FreeCounted(pointer); }
void operator delete(void* pointer, const std::nothrow_t&) noexcept { FreeCounted(pointer); }
void operator delete[](void* pointer, const std::nothrow_t&) noexcept { FreeCounted(pointer); }
void operator delete(void* pointer, std::align_val_t) noexcept { FreeCounted(pointer); }
void operator delete[](void* pointer, std::align_val_t) noexcept { FreeCounted(pointer); }
void operator delete(void* pointer, std::size_t, std::align_val_t) noexcept { FreeCounted(pointer); }
void operator delete[](void* pointer, std::size_t, std::align_val_t) noexcept { FreeCounted(pointer); }
void operator delete(void* pointer, std::align_val_t, const std::nothrow_t&) noexcept { FreeCounted(pointer); }
void operator delete[](void* pointer, std::align_val_t, const std::nothrow_t&) noexcept { FreeCounted(pointer); }
