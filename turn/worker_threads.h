// SPDX-License-Identifier: MIT
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace vd {

// Threads started once that each run their part of one job, again and again: Start sets them
// all off and returns, Wait returns when every part has ended. The job must not throw.
class WorkerThreads {
 public:
  // Starts up to `count` threads; fewer when the host refuses more (Count says how many).
  WorkerThreads(int count, std::function<void(int part)> job);
  ~WorkerThreads();
  WorkerThreads(const WorkerThreads&) = delete;
  WorkerThreads& operator=(const WorkerThreads&) = delete;

  int Count() const { return static_cast<int>(threads_.size()); }
  void Start();
  void Wait();

 private:
  void Serve(int part);

  std::function<void(int)> job_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  long round_ = 0;  // Start's count
  int running_ = 0;
  bool stop_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace vd
