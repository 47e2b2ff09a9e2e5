// The bridge as the pages see it: one object on the web channel, named
// gamdokHost. A page calls call(id, name, argsJson) and later receives
// replied(id, ok, payload) with the same id.
//
// Requests wait in a queue and run one at a time from the event loop, never
// inside the channel's message handler: an operation may open a modal
// dialog, whose nested event loop would stall the channel if it ran there,
// and a request that arrives meanwhile must wait its turn.
#pragma once

#include <deque>

#include <QObject>
#include <QString>

#include "app/api.h"

namespace gamdok {

class PageBridge : public QObject {
  Q_OBJECT

 public:
  // The name under which the pages find this object on the channel.
  static constexpr char CHANNEL_NAME[] = "gamdokHost";

  explicit PageBridge(Api& api, QObject* parent = nullptr);

 public slots:
  // Queues the operation `name` with `args_json`, the JSON text of its list
  // of arguments.
  void call(int id, const QString& name, const QString& args_json);

 signals:
  // The answer to request `id`. When `ok`, `payload` is the JSON text of the
  // operation's reply; otherwise it is the text of the error that left the
  // operation (an unknown name, bad arguments, an unguarded failure).
  void replied(int id, bool ok, const QString& payload);

 private:
  struct Request {
    int id;
    QString name;
    QString args_json;
  };

  void schedule();
  void run_next();
  void answer(const Request& request);

  Api& api_;
  std::deque<Request> pending_;
  bool running_ = false;
};

}  // namespace gamdok
