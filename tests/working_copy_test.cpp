/*
 * Checks how the program obtains its starting document from the working copy on disk. An absent
 * file gives the empty document and a readable one its contents, while a broken one leads to a
 * question to the host, whose answer decides between moving the file aside and not starting. A
 * temporary directory, a fake host and a fixed time make file names and questions predictable.
 */
#include "app/working_copy.h"

#include <sstream>

#include <gtest/gtest.h>

#include "document/file_io.h"
#include "fake_host.h"
#include "temp_dir.h"

namespace gamdok {
namespace {

namespace fs = std::filesystem;

// 2026-12-16 15:37:00 in local time, whatever the zone.
std::time_t local_moment() {
  std::tm when{};
  // tm counts years from 1900 and months from 0, so 11 below is December.
  when.tm_year = 2026 - 1900;
  when.tm_mon = 11;
  when.tm_mday = 16;
  when.tm_hour = 15;
  when.tm_min = 37;
  // A negative value lets mktime work out daylight saving time itself; a fixed 0 would shift the
  // hour in zones where it applies in December.
  when.tm_isdst = -1;
  return std::mktime(&when);
}

class WorkingCopyTest : public ::testing::Test {
 protected:
  fs::path copy() const { return dir_.path() / "timetable_data.json"; }
  // Each call looks at the disk afresh, so a test can change the file and start again.
  std::optional<json> start() { return start_document(copy(), host, out, local_moment()); }

  TempDir dir_;
  FakeHost host;
  std::ostringstream out;
};

TEST_F(WorkingCopyTest, ReadableOrAbsentStartsWithoutQuestion) {
  EXPECT_EQ(start(), EMPTY_DATA);
  write_file_atomically(copy(), R"({"memo": "한글"})");
  EXPECT_EQ(start(), json::parse(R"({"memo": "한글"})"));
  EXPECT_TRUE(host.questions.empty());
  EXPECT_EQ(out.str(), "");
}

TEST_F(WorkingCopyTest, BrokenCopyIsMovedAsideOnTheUsersWord) {
  write_file_atomically(copy(), "{\"teachers\": [");
  // A broken copy moved aside in the same second before.
  write_file_atomically(dir_.path() / "timetable_data.손상-20261216-153700.json", "earlier");

  EXPECT_EQ(start(), EMPTY_DATA);
  ASSERT_EQ(host.questions.size(), 1u);
  const std::string& question = host.questions.front();
  EXPECT_EQ(question.find("작업 사본을 읽을 수 없습니다: " + utf8_of(copy()) + "\n"), 0u) << question;
  EXPECT_NE(question.find("timetable_data.손상-20261216-153700-2.json(으)로 옮겨 두고 빈 문서로 시작할까요?"),
            std::string::npos)
      << question;
  // The plain name is gone and the earlier file remains, so starting empty moves the broken copy
  // without writing a new one.
  EXPECT_EQ(dir_.entries(), (std::vector<std::string>{"timetable_data.손상-20261216-153700-2.json",
                                                       "timetable_data.손상-20261216-153700.json"}));
  EXPECT_EQ(read_file(dir_.path() / "timetable_data.손상-20261216-153700-2.json"), "{\"teachers\": [");
  EXPECT_EQ(out.str().find("작업 사본을 읽을 수 없습니다: "), 0u);
}

TEST_F(WorkingCopyTest, DecliningKeepsTheFileAndDoesNotStart) {
  write_file_atomically(copy(), "not json");
  // Sets the fake host's answer to no, which must leave the file untouched and yield no document.
  host.move_aside = false;
  EXPECT_EQ(start(), std::nullopt);
  EXPECT_EQ(host.questions.size(), 1u);
  EXPECT_EQ(read_file(copy()), "not json");
  EXPECT_EQ(dir_.entries(), std::vector<std::string>{"timetable_data.json"});
}

}  // namespace
}  // namespace gamdok
