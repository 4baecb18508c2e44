#pragma once
// Counts every heap allocation of the process (C and C++, all libraries): the
// executable's malloc family takes the place of the C library's and forwards to it.
// Include in exactly one file of a benchmark executable.
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <malloc.h>

#if defined(__SANITIZE_ADDRESS__)
#define MIRAX_COUNT_ALLOCATIONS 0 // the sanitizer owns the allocator: nothing is counted
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MIRAX_COUNT_ALLOCATIONS 0
#endif
#endif
#ifndef MIRAX_COUNT_ALLOCATIONS
#define MIRAX_COUNT_ALLOCATIONS 1
#endif

extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
}

namespace mirax::bench {
inline std::atomic<unsigned long long> g_allocations{0};
inline unsigned long long allocations() {
    return g_allocations.load(std::memory_order_relaxed);
}
} // namespace mirax::bench

#if MIRAX_COUNT_ALLOCATIONS
extern "C" {
void* malloc(size_t n) noexcept {
    mirax::bench::g_allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(n);
}
void* calloc(size_t count, size_t n) noexcept {
    mirax::bench::g_allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(count, n);
}
void* realloc(void* p, size_t n) noexcept {
    mirax::bench::g_allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(p, n);
}
void* memalign(size_t alignment, size_t n) noexcept {
    mirax::bench::g_allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_memalign(alignment, n);
}
void* aligned_alloc(size_t alignment, size_t n) noexcept {
    return memalign(alignment, n);
}
int posix_memalign(void** out, size_t alignment, size_t n) noexcept {
    void* p = memalign(alignment, n);
    if (!p) return 12; // ENOMEM
    *out = p;
    return 0;
}
}
#endif
