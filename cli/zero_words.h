#pragma once
// A zeroed array of 64-bit words, for the large tables of a run (the numbers
// seen, the first rows): mapped from the system as zero pages, each made only
// when first written (a page fault). A vector, or calloc of a block below
// malloc's mapping threshold, writes every page at the start, which a run of a
// few cards would pay in full.
#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

#include "checks/card_check.h"

namespace tavelorin {

// The seen marks: a bit for each number 0..999999.
inline constexpr std::size_t kSeenWords = kSixDigitNumbers / 64 + 1;

class ZeroWords {
 public:
  ZeroWords() = default;
  // Throws std::bad_alloc.
  explicit ZeroWords(std::size_t count) : size_(count) {
    if (count == 0) return;
    void* const pages =
        ::mmap(nullptr, bytes(), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages == MAP_FAILED) throw std::bad_alloc();
    words_ = static_cast<std::uint64_t*>(pages);
  }
  ZeroWords(ZeroWords&& other) noexcept
      : words_(std::exchange(other.words_, nullptr)), size_(std::exchange(other.size_, 0)) {}
  ZeroWords& operator=(ZeroWords&& other) noexcept {
    std::swap(words_, other.words_);
    std::swap(size_, other.size_);
    return *this;
  }
  ~ZeroWords() {
    if (words_ != nullptr) ::munmap(words_, bytes());
  }

  std::uint64_t* data() const { return words_; }
  std::size_t size() const { return size_; }
  std::uint64_t& operator[](std::size_t i) const { return words_[i]; }

 private:
  std::size_t bytes() const { return size_ * sizeof(std::uint64_t); }

  std::uint64_t* words_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace tavelorin
