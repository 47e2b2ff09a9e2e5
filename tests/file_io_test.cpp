/*
 * Saves and reads real files, each test in a TempDir of its own, so no case leans on another's
 * leftovers. The writer answers with an empty string for a plain save and with a notice for one
 * that succeeded but had a side effect; refusals arrive as exceptions, whose text message_of hands
 * back for exact comparison. Where a test lists the directory, a forgotten temporary file would
 * show up as an extra entry. The cases on links, permissions and pipes need POSIX calls and are
 * built only outside Windows.
 */
#include "document/file_io.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "temp_dir.h"

namespace gamdok {
namespace {

namespace fs = std::filesystem;

// Catches std::runtime_error and what derives from it, std::filesystem::filesystem_error included;
// any other exception passes through and fails the test.
std::string message_of(const std::function<void()>& action) {
  try {
    action();
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  // Equals none of the expected messages, so an action that wrongly succeeds fails the comparison.
  return "(no error)";
}

TEST(WriteFileAtomically, ReplacesContentAndLeavesNoTemporaryFile) {
  TempDir dir;
  const fs::path target = dir.path() / "문서.json";
  write_file_atomically(target, "첫째");
  // The first save creates the file; this one has to replace it, and an existing target alone is
  // no cause for a notice.
  EXPECT_EQ(write_file_atomically(target, "둘"), "");
  EXPECT_EQ(read_file(target), "둘");
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"문서.json"});
}

TEST(WriteFileAtomically, FailureLeavesTargetUntouched) {
  TempDir dir;
  const fs::path target = dir.path() / "folder";
  fs::create_directory(target);
  write_file_atomically(target / "inside.txt", "keep");
  EXPECT_EQ(message_of([&] { write_file_atomically(target, "new"); }),
            "같은 이름의 폴더가 있어 저장할 수 없습니다: " + target.string());
  EXPECT_EQ(read_file(target / "inside.txt"), "keep");
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"folder"});

  // A missing parent folder is not created on the way: the save throws.
  EXPECT_THROW(write_file_atomically(dir.path() / "missing" / "a.json", "x"), std::runtime_error);
}

TEST(WriteFileAtomically, RemovesOnlyItsOwnStaleTemporaryFiles) {
  TempDir dir;
  // last_write_time takes time points of this clock, so system_clock's would not fit. A full hour
  // either way keeps coarse file timestamps from blurring the comparison with the start of the
  // save.
  const auto hour_ago = fs::file_time_type::clock::now() - std::chrono::hours(1);
  const auto in_an_hour = fs::file_time_type::clock::now() + std::chrono::hours(1);
  struct Case {
    const char* name;
    bool stale;  // written before the save began
    bool removed;
  };
  // Row c has a well-formed name but is newer than the save, so it could belong to a save still
  // running and stays. The last three are old but not of the right form: too few digits, a final g
  // that is no hex digit, and nothing before the suffix.
  const Case cases[] = {
      {"a.json.tmp-gamdok-0123456789abcdef", true, true},
      {"b.json.tmp-12345678901234567890", true, true},  // an earlier version's name
      {"c.json.tmp-gamdok-0123456789abcdef", false, false},
      {"notes.tmp-2024", true, false},
      {"d.json.tmp-gamdok-0123456789abcdeg", true, false},
      {".tmp-gamdok-0123456789abcdef", true, false},
  };
  for (const Case& c : cases) {
    write_file_atomically(dir.path() / c.name, "x");
    // Set after the write, which would otherwise renew the time. Writing a later row may already
    // sweep away an earlier stale one; that does no harm, as only the state after the final save
    // is checked.
    fs::last_write_time(dir.path() / c.name, c.stale ? hour_ago : in_an_hour);
  }
  write_file_atomically(dir.path() / "문서.json", "저장");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(fs::exists(dir.path() / c.name), !c.removed);
  }
}

#ifndef _WIN32

TEST(WriteFileAtomically, WritesThroughLinksAndKeepsPermissions) {
  TempDir dir;
  const fs::path real = dir.path() / "real.json";
  const fs::path link = dir.path() / "link.json";
  write_file_atomically(real, "old");
  fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write);
  // A relative link target is resolved from the link's own folder, not from the working directory.
  fs::create_symlink("real.json", link);

  EXPECT_EQ(write_file_atomically(link, "new"), "");
  // is_symlink looks at the link itself. Renaming a temporary file onto the link's path would have
  // turned it into a regular file.
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(read_file(real), "new");
  // The replacement is a new file with default permissions, so the old 0600 has to be carried over
  // to it.
  EXPECT_EQ(fs::status(real).permissions(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"link.json", "real.json"}));

  // A link to a file not yet there creates the file and keeps the link.
  fs::create_symlink("later.json", dir.path() / "dangling.json");
  write_file_atomically(dir.path() / "dangling.json", "made");
  EXPECT_TRUE(fs::is_symlink(dir.path() / "dangling.json"));
  EXPECT_EQ(read_file(dir.path() / "later.json"), "made");
}

TEST(WriteFileAtomically, RefusesReadOnlyFilesAndLinkLoops) {
  TempDir dir;
  const fs::path locked = dir.path() / "locked.json";
  write_file_atomically(locked, "keep");
  // Replacing a file by rename needs write permission on the folder only, so a file without write
  // bits is protected just by an explicit check.
  fs::permissions(locked, fs::perms::owner_read | fs::perms::group_read);
  EXPECT_EQ(message_of([&] { write_file_atomically(locked, "new"); }),
            "읽기 전용이거나 쓰기 권한이 없는 파일이라 저장하지 않았습니다: " + locked.string());
  EXPECT_EQ(read_file(locked), "keep");

  const fs::path loop = dir.path() / "loop.json";
  fs::create_symlink("loop.json", loop);
  EXPECT_EQ(message_of([&] { write_file_atomically(loop, "new"); }),
            "심볼릭 링크가 끝없이 이어져 저장할 수 없습니다: " + loop.string());
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"locked.json", "loop.json"}));
}

TEST(WriteFileAtomically, HardLinkedFileIsReplacedWithANotice) {
  TempDir dir;
  const fs::path first = dir.path() / "first.json";
  const fs::path second = dir.path() / "second.json";
  write_file_atomically(first, "old");
  fs::create_hard_link(first, second);
  // The save goes through, so this is a returned notice and not an exception. The rename gives
  // first.json a new file, while second.json keeps the old one and its content.
  EXPECT_NE(write_file_atomically(first, "new").find("하드 링크"), std::string::npos);
  EXPECT_EQ(read_file(first), "new");
  EXPECT_EQ(read_file(second), "old");
}

TEST(ReadFile, RefusesAnythingButARegularFileBeforeOpeningIt) {
  TempDir dir;
  const fs::path fifo = dir.path() / "timetable_data.json";
  // Opening a pipe that has no writer blocks, so a reader that opened before checking the type
  // would hang here instead of failing.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const fs::path loop = dir.path() / "loop.json";
  fs::create_symlink("loop.json", loop);
  const fs::path big = dir.path() / "big.json";
  write_file_atomically(big, std::string((1 << 20) + 1, ' '));

  struct Case {
    fs::path path;
    std::string message;
  };
  const Case cases[] = {
      {fifo, "일반 파일이 아니라서 읽지 않습니다: "},
      {dir.path(), "파일이 아니라 폴더입니다: "},
      {loop, "파일을 열 수 없습니다 (심볼릭 링크가 끝없이 이어집니다): "},
      {dir.path() / "missing.json", "파일이 없습니다: "},
      {big, "파일이 너무 큽니다 (최대 1MB): "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.string());
    EXPECT_EQ(message_of([&] { read_file(c.path, 1 << 20); }), c.message + c.path.string());
  }
  // The limit is inclusive: 1048577 bytes are refused at a limit of 1048576 and read whole at
  // 1048577.
  EXPECT_EQ(read_file(big, (1 << 20) + 1).size(), (1u << 20) + 1);
}

#endif

}  // namespace
}  // namespace gamdok
