#include "app/qt_edge_resize.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace gamdok {

namespace {

// How far in from the window's edge a press still grabs the edge.
constexpr int BORDER = 5;

Qt::CursorShape cursor_for(Qt::Edges edges) {
  const bool horizontal = edges & (Qt::LeftEdge | Qt::RightEdge);
  const bool vertical = edges & (Qt::TopEdge | Qt::BottomEdge);
  if (horizontal && vertical) {
    const bool falling = edges == (Qt::TopEdge | Qt::LeftEdge) || edges == (Qt::BottomEdge | Qt::RightEdge);
    return falling ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor;
  }
  return horizontal ? Qt::SizeHorCursor : Qt::SizeVerCursor;
}

// The edges of `frame` within `border` units of `point`, both in screen
// coordinates; none when `point` lies deeper inside, or outside.
Qt::Edges edges_near(QPoint point, QRect frame, int border) {
  if (!frame.contains(point)) return {};
  Qt::Edges edges;
  if (point.x() < frame.left() + border) edges |= Qt::LeftEdge;
  if (point.x() > frame.right() - border) edges |= Qt::RightEdge;
  if (point.y() < frame.top() + border) edges |= Qt::TopEdge;
  if (point.y() > frame.bottom() - border) edges |= Qt::BottomEdge;
  return edges;
}

}  // namespace

EdgeResizer::EdgeResizer(QWidget* window) : QObject(window), window_(window) { qApp->installEventFilter(this); }

bool EdgeResizer::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::MouseMove && type != QEvent::MouseButtonPress) return false;
  auto* widget = qobject_cast<QWidget*>(watched);
  if (widget == nullptr || widget->window() != window_) return false;

  auto* mouse = static_cast<QMouseEvent*>(event);
  const bool resizable = !(window_->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen));
  const Qt::Edges edges =
      resizable ? edges_near(mouse->globalPosition().toPoint(), window_->frameGeometry(), BORDER) : Qt::Edges();
  if (type == QEvent::MouseMove) {
    // While a button is held the page keeps the pointer (a drag, a text
    // selection); the cursor changes only while it hovers.
    if (mouse->buttons() == Qt::NoButton) show_cursor(edges);
    return false;
  }
  if (edges == Qt::Edges() || mouse->button() != Qt::LeftButton) return false;
  return window_->windowHandle()->startSystemResize(edges);
}

void EdgeResizer::show_cursor(Qt::Edges edges) {
  if (edges == cursor_edges_) return;
  if (cursor_edges_ != Qt::Edges()) QApplication::restoreOverrideCursor();
  if (edges != Qt::Edges()) QApplication::setOverrideCursor(QCursor(cursor_for(edges)));
  cursor_edges_ = edges;
}

}  // namespace gamdok
