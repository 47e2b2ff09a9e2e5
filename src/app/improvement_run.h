// One optimization on a worker thread, so that the window stays responsive
// while it works: started with its work, polled for its progress, stopped on
// request. The work keeps its best plan when stopped and hands over its
// reply, which the run keeps until it is destroyed.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "document/document.h"
#include "optimizer/optimizer.h"

namespace gamdok {

class ImprovementRun {
 public:
  // What the worker runs: optimizes with `options` (its progress and stop
  // already set) and returns the reply. May throw; the text of the
  // exception becomes the run's error.
  using Work = std::function<json(const OptimizeOptions& options)>;

  // Starts `work` with `options` on a thread of its own.
  ImprovementRun(Work work, OptimizeOptions options);
  // Stops the work and waits for the thread: safe at any time, also while
  // the window closes.
  ~ImprovementRun();
  ImprovementRun(const ImprovementRun&) = delete;
  ImprovementRun& operator=(const ImprovementRun&) = delete;

  // Asks the work to stop soon, keeping its best plan; returns at once.
  void stop();

  // {running, steps, seconds, best: {empty, messages, peak, spread,
  // changed}}; once the work has ended also `reply`, the work's reply, or
  // `error`, the text of what it threw.
  json status() const;

 private:
  void report(const optimizing::Progress& progress);

  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  optimizing::Progress progress_;
  bool running_ = true;
  std::optional<json> reply_;
  std::string error_;
  // Last, so that it is joined before the state it writes goes.
  std::jthread worker_;
};

}  // namespace gamdok
