// One thread of the window's background work that runs only the latest task
// posted: a task posted while another runs marks that one stale (it should
// stop as soon as it sees so) and replaces any task still waiting. A task
// hands its result back to the window's thread itself (a queued call on a
// context object), checking `stale` first.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace hg::app {

class LatestJob {
 public:
  using Task = std::function<void(const std::atomic<bool>& stale)>;

  LatestJob() : thread_([this] { loop(); }) {}
  // Marks the task under way stale, drops the waiting one and waits for the
  // thread.
  ~LatestJob() {
    {
      const std::lock_guard lock(mutex_);
      quit_ = true;
      pending_.reset();
      if (running_) running_->store(true);
    }
    wake_.notify_all();
    thread_.join();
  }
  LatestJob(const LatestJob&) = delete;
  LatestJob& operator=(const LatestJob&) = delete;

  void post(Task task) {
    {
      const std::lock_guard lock(mutex_);
      if (running_) running_->store(true);
      pending_ = std::move(task);
    }
    wake_.notify_all();
  }
  // Drops the waiting task and marks the one under way stale.
  void cancel() {
    const std::lock_guard lock(mutex_);
    pending_.reset();
    if (running_) running_->store(true);
  }
  // Whether no task waits or runs.
  bool idle() const {
    const std::lock_guard lock(mutex_);
    return !pending_ && !running_;
  }

 private:
  void loop() {
    for (;;) {
      Task task;
      std::shared_ptr<std::atomic<bool>> stale;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return quit_ || pending_.has_value(); });
        if (quit_) return;
        task = std::move(*pending_);
        pending_.reset();
        stale = std::make_shared<std::atomic<bool>>(false);
        running_ = stale;
      }
      task(*stale);
      const std::lock_guard lock(mutex_);
      running_.reset();
    }
  }

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::optional<Task> pending_;
  std::shared_ptr<std::atomic<bool>> running_;  // the stale flag of the task under way
  bool quit_ = false;
  std::thread thread_;  // last: started once the rest is ready
};

}  // namespace hg::app
