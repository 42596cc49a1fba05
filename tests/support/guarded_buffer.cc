/*
 * Reserves whole pages plus one more, makes that last page inaccessible and places the buffer so
 * that it ends where the page begins. If either step fails, the pages are given back and data()
 * stays null.
 */
#include "support/guarded_buffer.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace kelvo_test {
namespace {

std::size_t PageSize() {
#if defined(_WIN32)
  SYSTEM_INFO info{};
  GetSystemInfo(&info);
  return info.dwPageSize;
#else
  return static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
#endif
}

}  // namespace

GuardedBuffer::GuardedBuffer(std::size_t size) : size_(size) {
  const std::size_t page = PageSize();
  // Rounds up to whole pages. With 4096-byte pages, 5000 bytes give usable = 8192 and page_bytes_
  // = 12288.
  const std::size_t usable = (size + page - 1) / page * page;
  page_bytes_ = usable + page;
#if defined(_WIN32)
  pages_ = VirtualAlloc(nullptr, page_bytes_, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
  DWORD old_protection = 0;
  if (pages_ != nullptr && VirtualProtect(static_cast<std::uint8_t*>(pages_) + usable, page,
                                          PAGE_NOACCESS, &old_protection) == 0) {
    VirtualFree(pages_, 0, MEM_RELEASE);
    pages_ = nullptr;
  }
#else
  pages_ = mmap(nullptr, page_bytes_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (pages_ == MAP_FAILED) {
    pages_ = nullptr;
  } else if (mprotect(static_cast<std::uint8_t*>(pages_) + usable, page, PROT_NONE) != 0) {
    munmap(pages_, page_bytes_);
    pages_ = nullptr;
  }
#endif
  if (pages_ != nullptr) {
    // Moves the start, not the end, so 5000 bytes begin at offset 3192 and the start may be
    // unaligned.
    data_ = static_cast<std::uint8_t*>(pages_) + (usable - size);
  }
}

GuardedBuffer::~GuardedBuffer() {
  if (pages_ == nullptr) {
    return;
  }
#if defined(_WIN32)
  VirtualFree(pages_, 0, MEM_RELEASE);
#else
  munmap(pages_, page_bytes_);
#endif
}

}  // namespace kelvo_test
