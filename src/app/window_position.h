// Where the main window opens: centred on the first screen. No window
// platform is needed to decide it, so the rule is tested on its own.
#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <vector>

namespace gamdok {

inline constexpr int WINDOW_WIDTH = 1270;
inline constexpr int WINDOW_HEIGHT = 800;

struct ScreenSize {
  int width = 0;
  int height = 0;
};

struct WindowPosition {
  int x = 0;
  int y = 0;

  bool operator==(const WindowPosition&) const = default;
};

// The top-left corner that centres a WINDOW_WIDTH x WINDOW_HEIGHT window on
// `screen`: half of the spare room, the half unit dropped, and never negative.
WindowPosition centred_on(ScreenSize screen);

// The main window's position at start: centred on the first screen that
// `list_screens` gives. Returns nothing, leaving the place to the platform,
// when there is no screen, or when `list_screens` throws; in that case the
// message "화면 위치 계산 중 오류 (기본값 사용): {error}" goes to `out`.
std::optional<WindowPosition> initial_position(const std::function<std::vector<ScreenSize>()>& list_screens,
                                               std::ostream& out);

}  // namespace gamdok
