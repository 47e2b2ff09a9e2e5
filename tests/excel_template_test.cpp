/*
 * Checks the blank teacher list that write_template produces, both as openpyxl sees it and as
 * read_teachers imports it. The second argument names a sample file: usable teachers in it become
 * rows with replaced given names, and otherwise one built-in row appears. Tests create the sample
 * in a temporary folder or pass a path that does not exist. Problems with the sample are absorbed,
 * while problems with the output path throw.
 */
#include "excel/excel.h"

#include <string>

#include <gtest/gtest.h>

#include "document/file_io.h"
#include "excel_support.h"
#include "temp_dir.h"

namespace gamdok {
namespace {

using test::openpyxl_dump;

constexpr const char* HINT = "※ 담임은 '1-1' 과 같은 형태로 입력";
const std::string HEADER_LOOK = "bold|solid:FFD9E1F2:FFD9E1F2|thin,thin,thin,thin|center,center,nowrap|General";
const std::string BODY_LOOK = "regular|none|thin,thin,thin,thin|center,center,nowrap|General";

// The heading row and the built-in example row. All cells are text, so the same value can be
// compared with the openpyxl dump and with the result of texts.
json default_rows() {
  return json::array(
      {json::array({"성명", "담당교과", "담임", "참고사항"}), json::array({"김민수", "국어", "1-1", HINT})});
}

TEST(Template, DefaultRowAsOpenpyxlReadsIt) {
  TempDir dir;
  const auto path = dir.path() / "template.xlsx";
  write_template(path, dir.path() / "no-sample.json");
  const json book = openpyxl_dump(path);
  EXPECT_EQ(book["active"], "감독명단양식");
  ASSERT_EQ(book["sheets"].size(), 1u);
  const json& sheet = book["sheets"][0];
  EXPECT_EQ(sheet["values"], default_rows());
  EXPECT_EQ(sheet["types"], json::parse(R"([["s", "s", "s", "s"], ["s", "s", "s", "s"]])"));
  EXPECT_EQ(sheet["widths"], json::parse("[24, 32, 32, 64]"));
  EXPECT_TRUE(sheet["merges"].empty());
  EXPECT_EQ(sheet["styles"], json::array({json::array({HEADER_LOOK, HEADER_LOOK, HEADER_LOOK, HEADER_LOOK}),
                                          json::array({BODY_LOOK, BODY_LOOK, BODY_LOOK, BODY_LOOK})}));
}

TEST(Template, ReadsBackAsOneTeacher) {
  TempDir dir;
  const auto path = dir.path() / "template.xlsx";
  write_template(path, dir.path() / "no-sample.json");
  // Comparing the dumped text also fixes the order of the keys. HINT can be inserted unescaped
  // because it has no double quote or backslash. The sheet has four columns, so the flags in the
  // result are the importer's defaults.
  EXPECT_EQ(read_teachers(path).dump(),
            std::string(R"([{"name":"김민수","subject":"국어","homeroom":"1-1","notes":")") + HINT +
                R"(","isMain":true,"isSub":true,"isClass1":true,"isClass2":true,"isClass3":true,"isHallway":false,)"
                R"("isSeparated":false,"isSpecial":false}])");
}

TEST(Template, SampleRowsWithDummyGivenNames) {
  json teachers = json::parse(R"js([
    {"name": "홍길동", "subject": "국어", "homeroom": "1-1", "notes": "원래 메모"},
    {"subject": 3, "homeroom": true, "notes": null},
    {"name": "", "subject": 0.30000000000000004, "notes": "메모"},
    {"name": "𝒜bc", "subject": "수학", "homeroom": "2-1"}])js");
  // Fills the list up to 61 teachers, enough to see the given names start over: index 59 gets 태현,
  // and index 60 gets 민수 again, as index 0 did.
  for (int i = 4; i < 61; ++i) teachers.push_back({{"name", "이"}});
  TempDir dir;
  write_file_atomically(dir.path() / "timetable_data.json", to_document_text(json{{"teachers", teachers}}));
  const auto path = dir.path() / "template.xlsx";
  write_template(path, dir.path() / "timetable_data.json");

  const json sheet = openpyxl_dump(path)["sheets"][0];
  ASSERT_EQ(sheet["max_row"], 62);
  const json values = sheet["values"];
  // The first character of the name stays and a given name chosen by position follows, so 홍길동
  // becomes 홍민수; a missing or empty name starts with 김. A character is a whole code point, as the
  // four-byte 𝒜 shows. The hint replaces the first teacher's own note, while 메모 further down is
  // kept.
  EXPECT_EQ(values[1], json::parse(std::string(R"(["홍민수", "국어", "1-1", ")") + HINT + "\"]"));
  EXPECT_EQ(values[2], json::parse(R"(["김영희", 3, true, null])"));
  EXPECT_EQ(values[3], json::parse(R"(["김철수", 0.30000000000000004, null, "메모"])"));
  EXPECT_EQ(values[4], json::parse(R"(["𝒜지훈", "수학", "2-1", null])"));
  EXPECT_EQ(values[60], json::parse(R"(["이태현", null, null, null])"));
  EXPECT_EQ(values[61], json::parse(R"(["이민수", null, null, null])"));
  // Values keep their JSON type: 3 is a number cell, true a boolean, and null leaves a cell
  // without a value that still has the body look.
  EXPECT_EQ(sheet["types"][2], json::parse(R"(["s", "n", "b", null])"));
  for (std::size_t r = 1; r < sheet["styles"].size(); ++r) {
    EXPECT_EQ(sheet["styles"][r], json::array({BODY_LOOK, BODY_LOOK, BODY_LOOK, BODY_LOOK})) << "row " << r + 1;
  }
}

TEST(Template, DefaultRowWhenTheSampleFileHoldsNoTeachers) {
  struct Case {
    const char* label;
    const char* content;
  };
  // Each content makes write_template fall back to the built-in row without an exception. One
  // unusable teacher or field discards the whole list, and a byte-order mark is enough to reject
  // JSON that is otherwise well formed.
  const Case cases[] = {
      {"empty list", R"({"teachers": []})"},
      {"null", R"({"teachers": null})"},
      {"no teachers key", R"({"periods": []})"},
      {"teachers a map", R"({"teachers": {"name": "김"}})"},
      {"a teacher that is no map", R"({"teachers": ["김"]})"},
      {"a field a cell cannot hold", R"({"teachers": [{"name": "김", "subject": ["국어"]}]})"},
      {"top level a list", R"([{"teachers": [{"name": "김"}]}])"},
      {"invalid JSON", R"({"teachers": [)"},
      {"byte-order mark", "\xEF\xBB\xBF{\"teachers\": [{\"name\": \"김\"}]}"},
      {"not UTF-8", "{\"teachers\": [{\"name\": \"\xFF\"}]}"},
  };
  TempDir dir;
  const auto sample = dir.path() / "timetable_data.json";
  const auto path = dir.path() / "template.xlsx";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    write_file_atomically(sample, c.content);
    write_template(path, sample);
    EXPECT_EQ(test::texts(test::read_sheet(path, 0, 4)), default_rows());
  }
  // A folder where the file should be cannot be read either.
  write_template(path, dir.path());
  EXPECT_EQ(test::texts(test::read_sheet(path, 0, 4)), default_rows());
}

TEST(Template, UnwritablePathFails) {
  TempDir dir;
  EXPECT_THROW(write_template(dir.path() / "missing" / "template.xlsx", dir.path() / "none.json"), std::runtime_error);
}

}  // namespace
}  // namespace gamdok
