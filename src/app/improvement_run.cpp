/*
 * Runs one optimization on its own thread and shares its state with the poller under one mutex.
 * The worker writes progress as it goes and the outcome once at the end; status() copies both into
 * JSON. Stopping only raises an atomic flag that the work sees through its options.
 */
#include "app/improvement_run.h"

#include <exception>
#include <utility>

namespace gamdok {

ImprovementRun::ImprovementRun(Work work, OptimizeOptions options) {
  options.stop = &stop_;
  options.progress = [this](const optimizing::Progress& progress) { report(progress); };
  worker_ = std::jthread([this, work = std::move(work), options = std::move(options)] {
    std::optional<json> reply;
    std::string error;
    try {
      reply = work(options);
    } catch (const std::exception& e) {
      error = e.what();
    }
    // Locked only after the work has returned, since report() takes this same non-recursive mutex
    // from inside it. One lock covers all three writes, so status() never sees a finished run
    // without its outcome.
    std::lock_guard lock(mutex_);
    reply_ = std::move(reply);
    error_ = std::move(error);
    running_ = false;
  });
}

ImprovementRun::~ImprovementRun() { stop(); }

void ImprovementRun::stop() { stop_ = true; }

void ImprovementRun::report(const optimizing::Progress& progress) {
  std::lock_guard lock(mutex_);
  progress_ = progress;
}

json ImprovementRun::status() const {
  std::lock_guard lock(mutex_);
  const optimizing::Score& best = progress_.best;
  json status = {{"running", running_}, {"steps", progress_.steps}, {"seconds", progress_.seconds}};
  status["best"] = {{"empty", best.empty},
                    {"messages", best.messages},
                    {"peak", best.peak},
                    {"spread", best.spread},
                    {"changed", best.changed}};
  if (reply_) status["reply"] = *reply_;
  if (!running_ && !reply_) status["error"] = error_;
  return status;
}

}  // namespace gamdok
