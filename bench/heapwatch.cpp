/*
 * Stands in for the C library's allocation functions and keeps atomic counts around each call.
 * Sizes come from malloc_usable_size() both when a block is added and when it is removed, so the
 * two cancel out even if the block is larger than was asked for. Nothing in add() or remove() may
 * allocate, or it would come back into malloc here.
 */
#include "heapwatch.h"

#include <atomic>
#include <cerrno>
#include <malloc.h>

extern "C" {
void *__libc_malloc(size_t size);
void __libc_free(void *pointer);
void *__libc_realloc(void *pointer, size_t size);
void *__libc_calloc(size_t count, size_t size);
void *__libc_memalign(size_t alignment, size_t size);
}

namespace {

std::atomic<long long> held{0};
std::atomic<long long> most{0};
std::atomic<long long> blocks{0};

void add(void *pointer)
{
    if (!pointer)
        return;
    blocks.fetch_add(1, std::memory_order_relaxed);
    const long long now = held += (long long)malloc_usable_size(pointer);
    long long seen = most.load(std::memory_order_relaxed);
    // A failed exchange reloads seen, so the loop ends once this thread's value is stored or
    // another thread has stored one at least as high.
    while (now > seen && !most.compare_exchange_weak(seen, now, std::memory_order_relaxed)) {
    }
}

void remove(void *pointer)
{
    if (pointer)
        held -= (long long)malloc_usable_size(pointer);
}

} // namespace

extern "C" {

void *malloc(size_t size)
{
    void *p = __libc_malloc(size);
    add(p);
    return p;
}

void free(void *pointer)
{
    // The size has to be read while the block still exists.
    remove(pointer);
    __libc_free(pointer);
}

void *calloc(size_t count, size_t size)
{
    void *p = __libc_calloc(count, size);
    add(p);
    return p;
}

void *realloc(void *pointer, size_t size)
{
    // Read before the call, which may free the old block.
    const long long before = pointer ? (long long)malloc_usable_size(pointer) : 0;
    void *p = __libc_realloc(pointer, size);
    // A null result for a nonzero size means failure: the old block is still held, so the counts
    // stay.
    if (p || size == 0) {
        held -= before;
        add(p);
    }
    return p;
}

void *memalign(size_t alignment, size_t size)
{
    void *p = __libc_memalign(alignment, size);
    add(p);
    return p;
}

void *aligned_alloc(size_t alignment, size_t size)
{
    return memalign(alignment, size);
}

int posix_memalign(void **out, size_t alignment, size_t size)
{
    // Goes through memalign() above, which does the counting.
    void *p = memalign(alignment, size);
    if (!p)
        return ENOMEM;
    *out = p;
    return 0;
}

} // extern "C"

long long HeapWatch::current()
{
    return held.load();
}

long long HeapWatch::peak()
{
    return most.load();
}

long long HeapWatch::allocations()
{
    return blocks.load();
}

void HeapWatch::resetPeak()
{
    most = held.load();
}
