#include "app/qt_bridge.h"

#include <exception>
#include <string>

#include <QTimer>

namespace gamdok {

PageBridge::PageBridge(Api& api, QObject* parent) : QObject(parent), api_(api) {}

void PageBridge::call(int id, const QString& name, const QString& args_json) {
  pending_.push_back({id, name, args_json});
  schedule();
}

void PageBridge::schedule() { QTimer::singleShot(0, this, &PageBridge::run_next); }

void PageBridge::run_next() {
  // While an operation waits for its dialog, the dialog's event loop runs
  // this again; the waiting operation picks up the queue when it ends.
  if (running_ || pending_.empty()) return;
  Request request = std::move(pending_.front());
  pending_.pop_front();
  running_ = true;
  answer(request);
  running_ = false;
  if (!pending_.empty()) schedule();
}

void PageBridge::answer(const Request& request) {
  try {
    json args = parse_document(request.args_json.toStdString());
    json reply = api_.call(request.name.toStdString(), args);
    emit replied(request.id, true, QString::fromStdString(to_document_text(reply)));
  } catch (const std::exception& e) {
    emit replied(request.id, false, QString::fromUtf8(e.what()));
  }
}

}  // namespace gamdok
