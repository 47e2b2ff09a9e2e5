// Resizing of a frameless window from its edges and corners. The window has
// no frame for the platform to offer this, and the web page covers all of
// it, so the pointer is watched over the whole application: near an edge it
// shows the resize cursor, and a press there hands the resize to the window
// system.
#pragma once

#include <QObject>

class QWidget;

namespace gamdok {

class EdgeResizer : public QObject {
 public:
  // Watches the pointer over `window` (a top-level widget) for as long as
  // both live.
  explicit EdgeResizer(QWidget* window);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void show_cursor(Qt::Edges edges);

  QWidget* window_;
  Qt::Edges cursor_edges_;
};

}  // namespace gamdok
