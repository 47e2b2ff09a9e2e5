/*
 * Works out the window's place and size by plain arithmetic on screen sizes, keeping no state.
 */
#include "app/window_position.h"

#include <algorithm>
#include <exception>

namespace gamdok {

// On 1920 x 1080 this gives (325, 140); on a screen 1024 wide, x would be -123 and becomes 0.
WindowPosition centred_on(ScreenSize screen) {
  // Integer division truncates toward zero, as the rule asks; a negative
  // half is then raised to 0 anyway.
  return {std::max(0, (screen.width - WINDOW_WIDTH) / 2), std::max(0, (screen.height - WINDOW_HEIGHT) / 2)};
}

ScreenSize minimum_size(ScreenSize work_area) {
  return {std::min(WINDOW_WIDTH, work_area.width), std::min(WINDOW_HEIGHT, work_area.height)};
}

ScreenSize fitted_size(std::int64_t w, std::int64_t h, ScreenSize work_area) {
  const ScreenSize least = minimum_size(work_area);
  // Clamped in 64 bits before narrowing, so a huge request cannot overflow int. The minimum never
  // exceeds the work area, as std::clamp requires.
  return {static_cast<int>(std::clamp<std::int64_t>(w, least.width, work_area.width)),
          static_cast<int>(std::clamp<std::int64_t>(h, least.height, work_area.height))};
}

std::optional<WindowPosition> initial_position(const std::function<std::vector<ScreenSize>()>& list_screens,
                                               std::ostream& out) {
  try {
    std::vector<ScreenSize> screens = list_screens();
    if (screens.empty()) return std::nullopt;
    return centred_on(screens.front());
  } catch (const std::exception& e) {
    out << "화면 위치 계산 중 오류 (기본값 사용): " << e.what() << std::endl;
    return std::nullopt;
  }
}

}  // namespace gamdok
