/*
 * Checks the arithmetic that sizes the window and centres it on a screen, and how the starting
 * position copes with the screen list it gets. The list comes from a callable passed in, so the
 * tests can supply several screens, none, or an exception without a real display. Messages go to a
 * stream that each test reads back.
 */
#include "app/window_position.h"

#include <sstream>
#include <stdexcept>

#include <gtest/gtest.h>

namespace gamdok {
namespace {

TEST(WindowPositionTest, CentresOnScreen) {
  struct Case {
    ScreenSize screen;
    WindowPosition expected;
  };
  // The window counts as 1270 by 800. On 1920x1080 that gives (1920 - 1270) / 2 = 325 and (1080 -
  // 800) / 2 = 140. Halves are cut off, and a screen smaller than the window gives 0 rather than a
  // negative offset.
  const Case cases[] = {
      {{1920, 1080}, {325, 140}}, {{2560, 1440}, {645, 320}}, {{1366, 768}, {48, 0}}, {{1280, 1024}, {5, 112}},
      {{1280, 720}, {5, 0}},      {{1271, 801}, {0, 0}},      {{1024, 768}, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.screen.width) + "x" + std::to_string(c.screen.height));
    EXPECT_EQ(centred_on(c.screen), c.expected);
  }
}

TEST(WindowPositionTest, SizeIsHeldToTheWorkArea) {
  struct Case {
    const char* name;
    std::int64_t w, h;
    ScreenSize area, expected;
  };
  // The work area wins over the minimum: 1270x800 in 1366x728 becomes 1270x728. Width and height
  // are held separately.
  const Case cases[] = {
      {"far larger than the screen", 24000, 24000, {1920, 1040}, {1920, 1040}},
      {"negative", -5, -5, {1920, 1040}, {1270, 800}},
      {"below the minimum", 100, 100, {1920, 1040}, {1270, 800}},
      {"between the two", 1300, 900, {1920, 1040}, {1300, 900}},
      {"a laptop's work area is lower than the minimum", 1270, 800, {1366, 728}, {1270, 728}},
      {"a work area narrower and lower than the minimum", 100, 100, {1024, 600}, {1024, 600}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ScreenSize size = fitted_size(c.w, c.h, c.area);
    EXPECT_EQ(size.width, c.expected.width);
    EXPECT_EQ(size.height, c.expected.height);
  }
}

TEST(WindowPositionTest, UsesFirstScreenOnly) {
  std::ostringstream out;
  auto position = initial_position([] { return std::vector<ScreenSize>{{1920, 1080}, {2560, 1440}}; }, out);
  EXPECT_EQ(position, (WindowPosition{325, 140}));
  EXPECT_EQ(out.str(), "");
}

TEST(WindowPositionTest, NoScreenLeavesPlaceToPlatformSilently) {
  std::ostringstream out;
  EXPECT_EQ(initial_position([] { return std::vector<ScreenSize>{}; }, out), std::nullopt);
  EXPECT_EQ(out.str(), "");
}

TEST(WindowPositionTest, UnreadableScreensAreReportedAndIgnored) {
  std::ostringstream out;
  // The return type must be spelled out, since a body that only throws would be deduced as void.
  auto position = initial_position([]() -> std::vector<ScreenSize> { throw std::runtime_error("no display"); }, out);
  EXPECT_EQ(position, std::nullopt);
  EXPECT_EQ(out.str(), "화면 위치 계산 중 오류 (기본값 사용): no display\n");
}

}  // namespace
}  // namespace gamdok
