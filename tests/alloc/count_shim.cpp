// Counts every heap allocation of the process while counting is on: the C
// library's malloc family is interposed (the module and the libraries reach
// it through the dynamic linker) and forwards to glibc's own entry points;
// operator new comes down to malloc.
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
}

namespace {
std::atomic<long> Allocations{0};
std::atomic<bool> CountingOn{false};

void Count() {
  if (CountingOn.load(std::memory_order_relaxed)) Allocations.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace

namespace alloc_count {
long Allocations() { return ::Allocations.load(); }
void Counting(bool on) { CountingOn.store(on); }
}  // namespace alloc_count

extern "C" {
void* malloc(size_t size) {
  Count();
  return __libc_malloc(size);
}
void* calloc(size_t count, size_t size) {
  Count();
  return __libc_calloc(count, size);
}
void* realloc(void* block, size_t size) {
  Count();
  return __libc_realloc(block, size);
}
void* memalign(size_t alignment, size_t size) {
  Count();
  return __libc_memalign(alignment, size);
}
void* aligned_alloc(size_t alignment, size_t size) {
  Count();
  return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, size_t alignment, size_t size) {
  Count();
  void* block = __libc_memalign(alignment, size);
  if (block == nullptr) return 12;  // ENOMEM
  *out = block;
  return 0;
}
}
