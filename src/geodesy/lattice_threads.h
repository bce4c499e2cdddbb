// SPDX-License-Identifier: MIT
// The true lattice's work spread over threads, each with a projection of its
// own (a GridEllipsoid serves one thread).
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

#include "geodesy/true_lattice.h"

namespace hg::geodesy::detail {

// Runs task(i, grid) for every i below count on up to `threads` threads, each
// with a projection of its own. When tasks fail, the failure of the lowest i
// is rethrown, the one a serial run would have met first; tasks beyond it are
// skipped.
template <class Task>
void forEachIndex(std::size_t count, unsigned threads, const GridEllipsoid& grid, const Task& task) {
  if (count == 0) return;
  if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
  threads = static_cast<unsigned>(std::min<std::size_t>(threads, count));
  if (threads == 1) {
    for (std::size_t i = 0; i < count; ++i) task(i, grid);
    return;
  }
  std::vector<std::unique_ptr<GridEllipsoid>> grids;
  for (unsigned k = 0; k < threads; ++k) grids.push_back(grid.clone());

  std::atomic<std::size_t> next{0};
  std::atomic<std::size_t> firstFailure{count};
  std::vector<std::exception_ptr> failures(count);
  auto work = [&](const GridEllipsoid& own) {
    for (std::size_t i = next++; i < count && i < firstFailure.load(); i = next++) {
      try {
        task(i, own);
      } catch (...) {
        failures[i] = std::current_exception();
        std::size_t seen = firstFailure.load();
        while (i < seen && !firstFailure.compare_exchange_weak(seen, i)) {
        }
      }
    }
  };
  std::vector<std::thread> pool;
  for (unsigned k = 1; k < threads; ++k) {
    try {
      pool.emplace_back(work, std::cref(*grids[k]));
    } catch (const std::system_error&) {
      break;  // fewer threads than asked: the rest runs here
    }
  }
  work(*grids[0]);
  for (std::thread& t : pool) t.join();
  if (firstFailure.load() < count) std::rethrow_exception(failures[firstFailure.load()]);
}

}  // namespace hg::geodesy::detail
