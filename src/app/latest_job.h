// SPDX-License-Identifier: MIT
// One thread of the window's background work that runs only the latest task
// posted: a task posted while another runs marks that one stale (it should
// stop as soon as it sees so) and replaces any task still waiting. A task
// hands its result back to the window's thread itself (a queued call on a
// context object), checking `stale` first.
#pragma once

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#if defined(__linux__)
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace hg::app {

// Lowers the calling thread's priority below the window's, so that on a busy
// machine the window's thread gets a processor first and the event loop is
// not held up by its own background work; threads this one starts inherit
// it. On Linux the nice value is the thread's own.
inline void belowTheWindow() {
#if defined(__linux__)
  constexpr int kNiceSteps = 10;
  const auto self = static_cast<id_t>(gettid());
  errno = 0;
  const int now = getpriority(PRIO_PROCESS, self);
  if (errno == 0) setpriority(PRIO_PROCESS, self, std::min(now + kNiceSteps, 19));
#endif
}

class LatestJob {
 public:
  using Task = std::function<void(const std::atomic<bool>& stale)>;

  // `waitOnClose`: the tasks stop soon once stale (and may use what goes
  // with the application), so the thread is always waited for; otherwise a
  // task under way (a computation without a way to stop, touching nothing
  // of the application) finishes on its own, its result dropped, without
  // holding up the window.
  explicit LatestJob(bool waitOnClose = true)
      : state_(std::make_shared<State>()), waitOnClose_(waitOnClose), thread_([state = state_] { loop(*state); }) {}
  // Marks the task under way stale, drops the waiting one and ends the thread.
  ~LatestJob() {
    bool busy = false;
    {
      const std::lock_guard lock(state_->mutex);
      state_->quit = true;
      state_->pending.reset();
      if (state_->running) {
        state_->running->store(true);
        busy = true;
      }
    }
    state_->wake.notify_all();
    if (busy && !waitOnClose_) {
      thread_.detach();
    } else {
      thread_.join();
    }
  }
  LatestJob(const LatestJob&) = delete;
  LatestJob& operator=(const LatestJob&) = delete;

  void post(Task task) {
    {
      const std::lock_guard lock(state_->mutex);
      if (state_->running) state_->running->store(true);
      state_->pending = std::move(task);
    }
    state_->wake.notify_all();
  }
  // Drops the waiting task and marks the one under way stale.
  void cancel() {
    const std::lock_guard lock(state_->mutex);
    state_->pending.reset();
    if (state_->running) state_->running->store(true);
  }
  // Whether no task waits or runs.
  bool idle() const {
    const std::lock_guard lock(state_->mutex);
    return !state_->pending && !state_->running;
  }

 private:
  // Shared with the thread, which may outlive the job.
  struct State {
    std::mutex mutex;
    std::condition_variable wake;
    std::optional<Task> pending;
    std::shared_ptr<std::atomic<bool>> running;  // the stale flag of the task under way
    bool quit = false;
  };

  static void loop(State& state) {
    belowTheWindow();
    for (;;) {
      Task task;
      std::shared_ptr<std::atomic<bool>> stale;
      {
        std::unique_lock lock(state.mutex);
        state.wake.wait(lock, [&state] { return state.quit || state.pending.has_value(); });
        if (state.quit) return;
        task = std::move(*state.pending);
        state.pending.reset();
        stale = std::make_shared<std::atomic<bool>>(false);
        state.running = stale;
      }
      task(*stale);
      task = nullptr;  // what it holds goes with it, here
      const std::lock_guard lock(state.mutex);
      state.running.reset();
    }
  }

  std::shared_ptr<State> state_;
  bool waitOnClose_ = true;
  std::thread thread_;  // last: started once the state is ready
};

}  // namespace hg::app
