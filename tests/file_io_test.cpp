#include "document/file_io.h"

#include <filesystem>
#include <stdexcept>

#include <gtest/gtest.h>

#include "temp_dir.h"

namespace gamdok {
namespace {

namespace fs = std::filesystem;

TEST(WriteFileAtomically, ReplacesContentAndLeavesNoTemporaryFile) {
  TempDir dir;
  const fs::path target = dir.path() / "문서.json";
  write_file_atomically(target, "첫째");
  write_file_atomically(target, "둘");
  EXPECT_EQ(read_file(target), "둘");
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"문서.json"});
}

TEST(WriteFileAtomically, FailureLeavesTargetUntouched) {
  TempDir dir;
  // The target is a non-empty folder: the rename over it must fail.
  const fs::path target = dir.path() / "folder";
  fs::create_directory(target);
  write_file_atomically(target / "inside.txt", "keep");
  EXPECT_THROW(write_file_atomically(target, "new"), std::runtime_error);
  EXPECT_EQ(read_file(target / "inside.txt"), "keep");
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"folder"});

  EXPECT_THROW(write_file_atomically(dir.path() / "missing" / "a.json", "x"), std::runtime_error);
  EXPECT_THROW(read_file(dir.path() / "missing.json"), std::runtime_error);
}

}  // namespace
}  // namespace gamdok
