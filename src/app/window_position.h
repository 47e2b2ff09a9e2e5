// Where the main window opens, centred on the first screen, and the sizes it
// may take on a screen. No window platform is needed to decide them, so the
// rules are tested on their own.
#pragma once

#include <cstdint>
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

// The smallest size the window may take on a screen whose work area (the
// screen less the panels the desktop keeps on it) is `work_area`:
// WINDOW_WIDTH x WINDOW_HEIGHT, or less where the work area is smaller, so
// that the whole window always fits.
ScreenSize minimum_size(ScreenSize work_area);

// The size `w` x `h` held between minimum_size(work_area) and the work area.
// The web engine fails on windows far larger than any screen.
ScreenSize fitted_size(std::int64_t w, std::int64_t h, ScreenSize work_area);

// The main window's position at start: centred on the first screen that
// `list_screens` gives. Returns nothing, leaving the place to the platform,
// when there is no screen, or when `list_screens` throws; in that case the
// message "화면 위치 계산 중 오류 (기본값 사용): {error}" goes to `out`.
std::optional<WindowPosition> initial_position(const std::function<std::vector<ScreenSize>()>& list_screens,
                                               std::ostream& out);

}  // namespace gamdok
