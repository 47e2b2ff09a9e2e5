/*
 * Pins the order in which find_resource_dir picks a folder, on a temporary tree that gains a
 * better candidate at each step, so the steps cannot be swapped.
 */
#include "app/resource_dir.h"

#include <fstream>

#include <gtest/gtest.h>

#include "temp_dir.h"

namespace gamdok {
namespace {

namespace fs = std::filesystem;

void make_start_page(const fs::path& dir) {
  fs::create_directories(dir);
  std::ofstream(dir / "index.html") << "<!doctype html>";
}

TEST(ResourceDirTest, PrefersInstalledThenBuildCopyThenCurrentDirectory) {
  TempDir root;
  const fs::path program = root.path() / "bin";
  const fs::path current = root.path() / "work";
  fs::create_directories(program);

  // The current directory was not created here: as the last resort it is returned without a check
  // for the start page.
  EXPECT_EQ(find_resource_dir(program, current), current);

  // A folder without the start page does not count.
  fs::create_directories(program / "resources");
  EXPECT_EQ(find_resource_dir(program, current), current);

  make_start_page(program / "resources");
  EXPECT_EQ(find_resource_dir(program, current), program / "resources");

  make_start_page(root.path() / "share" / "gamdok");
  EXPECT_EQ(find_resource_dir(program, current), root.path() / "share" / "gamdok");
}

}  // namespace
}  // namespace gamdok
