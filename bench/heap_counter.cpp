/*
 * Replaces the global operator new and delete with versions over malloc and free that keep a
 * running total of the requested bytes and its peak. allocate stores each size in a header that
 * release reads back, so the deletes that are given no size can still subtract the right amount.
 */
#include "heap_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Each block starts with its size, padded to keep the block's alignment.
constexpr std::size_t HEADER = alignof(std::max_align_t);

std::atomic<std::size_t> in_use{0};
std::atomic<std::size_t> start{0};
std::atomic<std::size_t> peak{0};

void* allocate(std::size_t size) {
  void* block = std::malloc(size + HEADER);
  if (block == nullptr) throw std::bad_alloc();
  *static_cast<std::size_t*>(block) = size;
  std::size_t now = in_use += size;
  std::size_t seen = peak.load();
  // A failed exchange reloads seen, so the loop ends once this total is stored or another thread
  // has recorded one at least as high.
  while (now > seen && !peak.compare_exchange_weak(seen, now)) {
  }
  return static_cast<char*>(block) + HEADER;
}

void release(void* pointer) {
  if (pointer == nullptr) return;
  char* block = static_cast<char*>(pointer) - HEADER;
  in_use -= *reinterpret_cast<std::size_t*>(block);
  std::free(block);
}

}  // namespace

namespace gamdok::heap {

void reset_peak() {
  start = in_use.load();
  peak = start.load();
}

std::size_t peak_above_start() { return peak - start; }

}  // namespace gamdok::heap

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void operator delete(void* pointer) noexcept { release(pointer); }
void operator delete[](void* pointer) noexcept { release(pointer); }
void operator delete(void* pointer, std::size_t) noexcept { release(pointer); }
void operator delete[](void* pointer, std::size_t) noexcept { release(pointer); }
