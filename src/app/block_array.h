// SPDX-License-Identifier: MIT
// The storage of a list's lines: values appended into blocks that never move.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

namespace hg::app {

// Values appended one after another into blocks of 64 KiB that never move: a
// list of millions of lines is a few hundred blocks, and growing it never
// copies what is stored.
template <typename T>
class BlockArray {
 public:
  static constexpr std::size_t kPerBlock = 64 * 1024 / sizeof(T);

  std::size_t size() const { return size_; }
  const T& operator[](std::size_t i) const { return blocks_[i / kPerBlock][i % kPerBlock]; }
  // The values from i on that lie in i's block, at most n of them.
  const T* run(std::size_t i, std::size_t n, std::size_t* count) const {
    *count = std::min(n, kPerBlock - i % kPerBlock);
    return &blocks_[i / kPerBlock][i % kPerBlock];
  }

  // Makes room for n more values; may throw std::bad_alloc, and then stores
  // nothing.
  void reserveMore(std::size_t n) {
    const std::size_t needed = (size_ + n + kPerBlock - 1) / kPerBlock;
    if (needed <= blocks_.size()) return;
    blocks_.reserve(needed);
    while (blocks_.size() < needed) blocks_.push_back(std::unique_ptr<T[]>(new T[kPerBlock]));
  }
  // Appends n values; room must have been made for them.
  void append(const T* values, std::size_t n) {
    while (n > 0) {
      const std::size_t count = std::min(n, kPerBlock - size_ % kPerBlock);
      std::copy(values, values + count, &blocks_[size_ / kPerBlock][size_ % kPerBlock]);
      values += count;
      size_ += count;
      n -= count;
    }
  }

 private:
  std::vector<std::unique_ptr<T[]>> blocks_;
  std::size_t size_ = 0;
};

}  // namespace hg::app
