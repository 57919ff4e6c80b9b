// SPDX-License-Identifier: MIT
// The worker threads the battles ahead are fought on.
#include "turn/worker_threads.h"

#include <system_error>
#include <utility>

namespace vd {

WorkerThreads::WorkerThreads(int count, std::function<void(int)> job) : job_(std::move(job)) {
  threads_.reserve(static_cast<size_t>(count > 0 ? count : 0));
  for (int part = 0; part < count; ++part) {
    try {
      threads_.emplace_back([this, part] { Serve(part); });
    } catch (const std::system_error&) {
      break;  // the host gives no more: the ones started do the job
    }
  }
}

WorkerThreads::~WorkerThreads() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void WorkerThreads::Start() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    ++round_;
    running_ = Count();
  }
  wake_.notify_all();
}

void WorkerThreads::Wait() {
  std::unique_lock<std::mutex> lock(mutex_);
  done_.wait(lock, [this] { return running_ == 0; });
}

void WorkerThreads::Serve(int part) {
  long served = 0;
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [this, served] { return stop_ || round_ != served; });
      if (stop_) return;
      served = round_;
    }
    job_(part);
    bool last = false;
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      last = --running_ == 0;
    }
    if (last) done_.notify_all();
  }
}

}  // namespace vd
