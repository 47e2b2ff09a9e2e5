/*
 * Runs write_result on small JSON documents and checks the xlsx file it leaves behind. Two readers
 * look at the output: openpyxl, whose dump also reports merges, widths and styles, and the
 * module's own reader, which gives texts and cell kinds. Each test makes its own temporary folder
 * and writes result.xlsx there, so tests share nothing but constants and helpers, while inside a
 * test one path may be overwritten several times. The later tests turn from cell content to the
 * zip entries, to rejected documents and to a folder that does not exist.
 */
#include "excel/excel.h"

#include <map>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "document/file_io.h"
#include "excel_support.h"
#include "temp_dir.h"

namespace gamdok {
namespace {

using test::openpyxl_dump;
using test::read_sheet;
using test::texts;

// Zero-based sheet positions, used with both readers. They rely on write_result putting the
// teacher sheet first, which the worked-example tests confirm through the titles.
constexpr std::size_t TEACHER_SHEET = 0;
constexpr std::size_t CLASS_SHEET = 1;

// The dump joins font, fill, borders, alignment and number format with '|'. Both constants stop
// after the comma behind the second alignment because wrapping differs by sheet: expect_looks adds
// it and then "|@", the text format. A body cell of the class sheet thus ends in
// "center,center,wrap|@".
const std::string RESULT_HEADER = "bold|solid:FFFCE4D6:FFFCE4D6|thin,thin,thin,thin|center,center,";
const std::string RESULT_BODY = "regular|none|thin,thin,thin,thin|center,center,";

// The worked example: three periods on two days given out of order, one
// teacher with a class-room duty and a hallway duty.
constexpr const char* WORKED_EXAMPLE = R"js({
  "periods": [
    {"id": "p1", "date": "2025-03-05", "name": "1교시"},
    {"id": "p2", "date": "2025-03-04", "name": "2교시"},
    {"id": "p3", "date": "2025-03-04", "name": "1교시"}
  ],
  "teachers": [{"id": "t1", "name": "김민수"}],
  "assignments": {"t1": {"p3": "1-1(정)", "p1": "1학년(복)"}}
})js";

// Every cell of the sheet's rectangle, those covered by merges included, has
// the header look in rows 1 and 2 and the body look below.
void expect_looks(const json& sheet, const std::string& wrap) {
  for (std::size_t r = 0; r < sheet["styles"].size(); ++r) {
    for (std::size_t c = 0; c < sheet["styles"][r].size(); ++c) {
      // Indices 0 and 1 are the two heading rows. The message adds 1 so that it names the position
      // as a spreadsheet does.
      EXPECT_EQ(sheet["styles"][r][c], (r < 2 ? RESULT_HEADER : RESULT_BODY) + wrap + "|@")
          << sheet["title"] << " row " << r + 1 << " column " << c + 1;
    }
  }
}

// Returns a copy, so a sheet taken from one dump stays usable after `book` is assigned the next
// one.
json dumped_sheet(const json& book, std::size_t index) { return book["sheets"][index]; }

// The periods come out by date and then by name, p3, p2, p1, whatever their order in the document.
// The first day has two of them, so its heading spans J1:K1 and openpyxl gives null for the
// covered cell. The teacher's total of 2 is one 정 plus one 복, and the free period p2 shows "-".
TEST(ResultWorkbook, WorkedExampleAsOpenpyxlReadsIt) {
  TempDir dir;
  const auto path = dir.path() / "result.xlsx";
  write_result(parse_document(WORKED_EXAMPLE), path);
  const json book = openpyxl_dump(path);
  EXPECT_EQ(book["active"], "교사별 시간표");
  ASSERT_EQ(book["sheets"].size(), 2u);

  const json teachers = dumped_sheet(book, TEACHER_SHEET);
  EXPECT_EQ(teachers["title"], "교사별 시간표");
  EXPECT_EQ(teachers["values"], json::parse(R"js([
    ["순", "성명", "총", "정", "부", "복", "분", "수", "특", "3월 4일(화)", null, "3월 5일(수)"],
    [null, null, null, null, null, null, null, null, null, "1교시", "2교시", "1교시"],
    [1, "김민수", 2, 1, 0, 1, 0, 0, 0, "1-1(정)", "-", "1학년(복)"]])js"));
  // The running number and the seven counts must be stored as numbers although their cells carry
  // the text format; the name and the period cells are strings.
  EXPECT_EQ(teachers["types"][2], json::parse(R"(["n", "s", "n", "n", "n", "n", "n", "n", "n", "s", "s", "s"])"));
  EXPECT_EQ(
      teachers["merges"],
      json::parse(R"(["A1:A2", "B1:B2", "C1:C2", "D1:D2", "E1:E2", "F1:F2", "G1:G2", "H1:H2", "I1:I2", "J1:K1"])"));
  // Nine fixed columns come first (number, name, seven counts), then one of width 16 for each
  // period: 9 + 3 = 12.
  EXPECT_EQ(teachers["widths"], json::parse("[5, 12, 4.5, 4.5, 4.5, 4.5, 4.5, 4.5, 4.5, 16, 16, 16]"));
  expect_looks(teachers, "nowrap");

  const json classes = dumped_sheet(book, CLASS_SHEET);
  EXPECT_EQ(classes["title"], "학급별 시간표");
  // A label splits into an area, which names the row, and a role, which goes behind the teacher's
  // name: "1-1(정)" gives row 1-1 with 김민수(정). In "1학년(복)" the role belongs to the row's own name,
  // so the entry is the bare name.
  EXPECT_EQ(classes["values"], json::parse(R"js([
    ["학급", "3월 4일(화)", null, "3월 5일(수)"],
    [null, "1교시", "2교시", "1교시"],
    ["1-1", "김민수(정)", "-", "-"],
    ["1학년(복)", "-", "-", "김민수"]])js"));
  EXPECT_EQ(classes["merges"], json::parse(R"(["A1:A2", "B1:C1"])"));
  EXPECT_EQ(classes["widths"], json::parse("[16, 20, 20, 20]"));
  expect_looks(classes, "wrap");
}

TEST(ResultWorkbook, WorkedExampleAsOwnReaderReadsIt) {
  TempDir dir;
  const auto path = dir.path() / "result.xlsx";
  write_result(parse_document(WORKED_EXAMPLE), path);

  excel::XlsxReader reader(path);
  EXPECT_EQ(reader.sheet_names(), (std::vector<std::string>{"교사별 시간표", "학급별 시간표"}));
  EXPECT_EQ(reader.active_sheet(), 0u);

  // This reader gives covered cells as empty text where openpyxl gives null, and it gives numbers
  // as text too. A "2" alone would not tell a number from a string, so the kinds are checked
  // separately below.
  auto teachers = read_sheet(path, TEACHER_SHEET, 12);
  EXPECT_EQ(texts(teachers), json::parse(R"js([
    ["순", "성명", "총", "정", "부", "복", "분", "수", "특", "3월 4일(화)", "", "3월 5일(수)"],
    ["", "", "", "", "", "", "", "", "", "1교시", "2교시", "1교시"],
    ["1", "김민수", "2", "1", "0", "1", "0", "0", "0", "1-1(정)", "-", "1학년(복)"]])js"));
  for (std::size_t c : {0, 2, 3, 4, 5, 6, 7, 8}) EXPECT_EQ(teachers[2][c].kind, excel::CellKind::number) << c;
  EXPECT_EQ(teachers[2][1].kind, excel::CellKind::text);

  EXPECT_EQ(texts(read_sheet(path, CLASS_SHEET, 4)), json::parse(R"js([
    ["학급", "3월 4일(화)", "", "3월 5일(수)"],
    ["", "1교시", "2교시", "1교시"],
    ["1-1", "김민수(정)", "-", "-"],
    ["1학년(복)", "-", "-", "김민수"]])js"));
}

// The second document replaces the workbook of the first at the same path. In the first, the label
// under "gone" has no column and is not counted, so the total stays 0 although the class sheet
// lists 1-1.
TEST(ResultWorkbook, ShapeWithoutPeriodsOrWithSinglePeriodGroups) {
  TempDir dir;
  const auto path = dir.path() / "result.xlsx";

  // Labels under period ids that no period has still make an area row.
  write_result(parse_document(R"js({
    "teachers": [{"id": "t1", "name": "김"}],
    "assignments": {"t1": {"gone": "1-1(정)"}}})js"),
               path);
  json book = openpyxl_dump(path);
  json teachers = dumped_sheet(book, TEACHER_SHEET);
  EXPECT_EQ(teachers["max_column"], 9);
  EXPECT_EQ(teachers["values"][2], json::parse(R"([1, "김", 0, 0, 0, 0, 0, 0, 0])"));
  EXPECT_EQ(teachers["widths"], json::parse("[5, 12, 4.5, 4.5, 4.5, 4.5, 4.5, 4.5, 4.5]"));
  json classes = dumped_sheet(book, CLASS_SHEET);
  EXPECT_EQ(classes["values"], json::parse(R"js([["학급"], [null], ["1-1"]])js"));
  EXPECT_EQ(classes["widths"], json::parse("[16]"));
  EXPECT_EQ(classes["merges"], json::parse(R"(["A1:A2"])"));

  // Each date group holds one period: headings stand alone, unmerged.
  write_result(parse_document(R"js({
    "periods": [{"id": "a", "date": "2025-03-04", "name": "1교시"}, {"id": "b", "date": "2025-03-05", "name": "1교시"}]})js"),
               path);
  book = openpyxl_dump(path);
  teachers = dumped_sheet(book, TEACHER_SHEET);
  EXPECT_EQ(teachers["values"][0][9], "3월 4일(화)");
  EXPECT_EQ(teachers["values"][0][10], "3월 5일(수)");
  EXPECT_EQ(teachers["max_row"], 2);
  // The nine merges are the fixed columns A to I, each joined over rows 1 and 2. The worked
  // example has a tenth because two of its periods share a date.
  EXPECT_EQ(teachers["merges"].size(), 9u);
  EXPECT_EQ(dumped_sheet(book, CLASS_SHEET)["merges"], json::parse(R"(["A1:A2"])"));
  EXPECT_EQ(dumped_sheet(book, CLASS_SHEET)["max_row"], 2);
}

// Rows from row 3 on of both sheets, read back with the module's reader.
struct Case {
  const char* label;
  const char* document;
  const char* teacher_rows;
  const char* class_rows;
};

TEST(ResultWorkbook, TeacherAndClassRows) {
  // In the role case the teacher has eight labels but a total of 7, because "gone" is no period.
  // The 부 column shows 2, for "1-2(부)" and "2학년(특수)(부)": the trailing 부 decides the count while
  // the entry stays in the 특수 area. "1학년(복2)" moves its number into the entry, 김(2), and the row
  // is named without it. In the area-order case 01-2 and 1-2 compare equal, so 01-2 stands first
  // because teacher e comes before g.
  const Case cases[] = {
      {"no teachers and no assignments", R"js({"periods": [{"id": "p", "date": "2025-03-04", "name": "1교시"}]})js",
       "[]", "[]"},
      {"a teacher without an entry, and stored '-', empty and null labels, which count and list nothing",
       R"js({"periods": [{"id": "p1", "date": "2025-03-04", "name": "1교시"}, {"id": "p2", "date": "2025-03-04", "name": "2교시"},
                         {"id": "p3", "date": "2025-03-04", "name": "3교시"}],
             "teachers": [{"id": "t1", "name": "김"}, {"id": "t2", "name": "이"}],
             "assignments": {"t2": {"p1": "-", "p2": "", "p3": null}}})js",
       R"js([["1", "김", "0", "0", "0", "0", "0", "0", "0", "-", "-", "-"],
             ["2", "이", "0", "0", "0", "0", "0", "0", "0", "-", "", ""]])js",
       "[]"},
      {"labels under an id that no teacher has show nowhere",
       R"js({"periods": [{"id": "p1", "date": "2025-03-04", "name": "1교시"}],
             "teachers": [{"id": "t1", "name": "김"}, {"id": 7, "name": "숫자"}],
             "assignments": {"t9": {"p1": "1-1(정)"}, "7": {"p1": "1-2(정)"}}})js",
       R"js([["1", "김", "0", "0", "0", "0", "0", "0", "0", "-"], ["2", "숫자", "0", "0", "0", "0", "0", "0", "0", "-"]])js",
       "[]"},
      {"every role class counted in its column",
       R"js({"periods": [{"id": "p1", "date": "2025-03-04", "name": "1교시"}, {"id": "p2", "date": "2025-03-04", "name": "2교시"},
                         {"id": "p3", "date": "2025-03-04", "name": "3교시"}, {"id": "p4", "date": "2025-03-04", "name": "4교시"},
                         {"id": "p5", "date": "2025-03-04", "name": "5교시"}, {"id": "p6", "date": "2025-03-04", "name": "6교시"},
                         {"id": "p7", "date": "2025-03-04", "name": "7교시"}],
             "teachers": [{"id": "t1", "name": "김"}],
             "assignments": {"t1": {"p1": "1-1(정)", "p2": "1-2(부)", "p3": "1학년(복2)", "p4": "2학년(분리)",
                                    "p5": "1-3(수업)", "p6": "2학년(특수)", "p7": "2학년(특수)(부)", "gone": "1-9(정)"}}})js",
       R"js([["1", "김", "7", "1", "2", "1", "1", "1", "1",
              "1-1(정)", "1-2(부)", "1학년(복2)", "2학년(분리)", "1-3(수업)", "2학년(특수)", "2학년(특수)(부)"]])js",
       R"js([["1-1", "김(정)", "-", "-", "-", "-", "-", "-"],
             ["1-2", "-", "김(부)", "-", "-", "-", "-", "-"],
             ["1-3", "-", "-", "-", "-", "김(수업)", "-", "-"],
             ["1-9", "-", "-", "-", "-", "-", "-", "-"],
             ["1학년(복)", "-", "-", "김(2)", "-", "-", "-", "-"],
             ["2학년(분리)", "-", "-", "-", "김", "-", "-", "-"],
             ["2학년(특수)", "-", "-", "-", "-", "-", "김", "김(부)"]])js"},
      {"natural area order, full-width digits by value, equal keys in order met",
       R"js({"periods": [{"id": "p", "date": "2025-03-04", "name": "1교시"}],
             "teachers": [{"id": "a", "name": "가"}, {"id": "b", "name": "나"}, {"id": "c", "name": "다"},
                          {"id": "d", "name": "라"}, {"id": "e", "name": "마"}, {"id": "f", "name": "바"},
                          {"id": "g", "name": "사"}],
             "assignments": {"a": {"p": "10-1(정)"}, "b": {"p": "1학년(복)"}, "c": {"p": "2-9(정)"}, "d": {"p": "1-10(정)"},
                             "e": {"p": "01-2(정)"}, "f": {"p": "１-３(정)"}, "g": {"p": "1-2(정)"}}})js",
       R"js([["1", "가", "1", "1", "0", "0", "0", "0", "0", "10-1(정)"], ["2", "나", "1", "0", "0", "1", "0", "0", "0", "1학년(복)"],
             ["3", "다", "1", "1", "0", "0", "0", "0", "0", "2-9(정)"], ["4", "라", "1", "1", "0", "0", "0", "0", "0", "1-10(정)"],
             ["5", "마", "1", "1", "0", "0", "0", "0", "0", "01-2(정)"], ["6", "바", "1", "1", "0", "0", "0", "0", "0", "１-３(정)"],
             ["7", "사", "1", "1", "0", "0", "0", "0", "0", "1-2(정)"]])js",
       R"js([["01-2", "마(정)"], ["1-2", "사(정)"], ["１-３", "바(정)"], ["1-10", "라(정)"], ["1학년(복)", "나"],
             ["2-9", "다(정)"], ["10-1", "가(정)"]])js"},
      {"entry order: 정 before 부, posts by number, a bare first invigilator last, a parenthesised number in a name",
       R"js({"periods": [{"id": "p", "date": "2025-03-04", "name": "1교시"}],
             "teachers": [{"id": "a", "name": "이"}, {"id": "b", "name": "김"}, {"id": "c", "name": "최"},
                          {"id": "d", "name": "박"}, {"id": "e", "name": "정"}, {"id": "f", "name": "한(7)"},
                          {"id": "g", "name": "강"}, {"id": "h", "name": "윤"}],
             "assignments": {"a": {"p": "1-1(부)"}, "b": {"p": "1-1(정)"},
                             "c": {"p": "1학년(복3)"}, "d": {"p": "1학년(복1)"}, "e": {"p": "1학년(복2)"},
                             "f": {"p": "2학년(분리)"}, "g": {"p": "2학년(분리)"}, "h": {"p": "2학년(분리)(부)"}}})js",
       nullptr,
       R"js([["1-1", "김(정)\n이(부)"], ["1학년(복)", "박(1)\n정(2)\n최(3)"], ["2학년(분리)", "윤(부)\n한(7)\n강"]])js"},
      {"the first teacher of an id names the entries; both rows show its labels",
       R"js({"periods": [{"id": "p", "date": "2025-03-04", "name": "1교시"}],
             "teachers": [{"id": "t", "name": "앞"}, {"id": "t", "name": "뒤"}],
             "assignments": {"t": {"p": "1-1(정)"}}})js",
       R"js([["1", "앞", "1", "1", "0", "0", "0", "0", "0", "1-1(정)"], ["2", "뒤", "1", "1", "0", "0", "0", "0", "0", "1-1(정)"]])js",
       R"js([["1-1", "앞(정)"]])js"},
  };
  TempDir dir;
  const auto path = dir.path() / "result.xlsx";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const json document = parse_document(c.document);
    // The width to read follows the document: 9 fixed columns plus the periods for teachers, 1
    // plus the periods for classes, so seven periods need 16 and 8. Reading from row 3 skips both
    // heading rows, and a sheet with headings only gives [].
    const std::size_t periods = list_or_empty(document, "periods").size();
    write_result(document, path);
    if (c.teacher_rows != nullptr) {
      EXPECT_EQ(texts(read_sheet(path, TEACHER_SHEET, 9 + periods), 3), json::parse(c.teacher_rows));
    }
    EXPECT_EQ(texts(read_sheet(path, CLASS_SHEET, 1 + periods), 3), json::parse(c.class_rows));
  }
}

TEST(ResultWorkbook, DateHeadingsFollowTheDateText) {
  TempDir dir;
  const auto path = dir.path() / "result.xlsx";
  // One day written two ways forms two groups; the groups follow the text.
  write_result(parse_document(R"js({"periods": [
      {"id": "a", "date": "2025-3-9", "name": "1교시"}, {"id": "b", "date": "2025-3-10", "name": "1교시"},
      {"id": "c", "date": "2025-03-10", "name": "2교시"}, {"id": "d", "date": "2024-02-29", "name": "1교시"},
      {"id": "e", "date": "2025-12-28", "name": "1교시"}, {"id": "f", "date": "2025-03-10", "name": "1교시"}]})js"),
               path);
  // Groups stand in the order of the date strings, not of the days: 2024-02-29, 2025-03-10,
  // 2025-12-28, 2025-3-10, 2025-3-9. Within 2025-03-10 the period name decides, so f comes before
  // c. Headings drop the year and leading zeros, which is why two of them read alike.
  EXPECT_EQ(texts(read_sheet(path, CLASS_SHEET, 7)), json::parse(R"js([
    ["학급", "2월 29일(목)", "3월 10일(월)", "", "12월 28일(일)", "3월 10일(월)", "3월 9일(일)"],
    ["", "1교시", "1교시", "2교시", "1교시", "1교시", "1교시"]])js"));
}

TEST(ResultWorkbook, TextReadsBackAsWritten) {
  // These names would change in a careless XML round trip. _x0041_ is the spreadsheet escape for
  // the letter A and must itself be escaped to come back literally. XML 1.0 forbids most control
  // characters, a parser turns a raw CR LF into LF, blanks at the ends must be marked as kept, and
  // markup characters need entities.
  const std::vector<std::string> names = {"a_x0041_b", "_x005F_", "c\x01d", "e\r\nf", "  앞뒤 공백  ", "😀", "<&>\""};
  json doc = json::object();
  for (std::size_t i = 0; i < names.size(); ++i)
    doc["teachers"].push_back({{"id", std::to_string(i)}, {"name", names[i]}});
  TempDir dir;
  const auto path = dir.path() / "result.xlsx";
  write_result(doc, path);
  const auto rows = read_sheet(path, TEACHER_SHEET, 2);
  // The two heading rows come before the names, hence i + 2 below. Asserting the size first stops
  // the test before the loop could index past the last row.
  ASSERT_EQ(rows.size(), names.size() + 2);
  for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(rows[i + 2][1].text, names[i]);
}

struct Compression {
  int method;  // 8 for deflate
  int level;   // bits 1 and 2 of the flags: 0 normal, 1 maximum, 2 fast, 3 super fast
  bool operator==(const Compression&) const = default;
};

// Starts with the highest byte, which is stored last: the bytes 2E 01 give 1, then 1 << 8 | 0x2E,
// which is 302. The cast keeps bytes from 0x80 up from becoming negative, and at() throws when a
// position lies outside the data.
unsigned little_endian(const std::string& bytes, std::size_t at, int size) {
  unsigned value = 0;
  for (int i = size - 1; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes.at(at + i));
  return value;
}

// The compression of every part of a zip archive, from its central directory.
std::map<std::string, Compression> compression_of_parts(const std::string& zip) {
  // The search runs from the back because this record closes the archive. It holds the number of
  // entries at offset 10 and the start of the central directory at offset 16. The argument must be
  // a whole archive that has such a record.
  const std::size_t end = zip.rfind("PK\x05\x06");
  std::map<std::string, Compression> parts;
  std::size_t at = little_endian(zip, end + 16, 4);
  for (unsigned i = 0, count = little_endian(zip, end + 10, 2); i < count; ++i) {
    std::size_t name_size = little_endian(zip, at + 28, 2);
    // The shift drops bit 0, which marks encryption, before the mask takes the two level bits:
    // flags of 6 give 3, while 0x0800, the flag for UTF-8 names, gives 0.
    parts[zip.substr(at + 46, name_size)] = {static_cast<int>(little_endian(zip, at + 10, 2)),
                                             static_cast<int>(little_endian(zip, at + 8, 2) >> 1 & 3)};
    // An entry is 46 fixed bytes followed by name, extra field and comment. All three lengths must
    // be added, or the next round would start in the middle of an entry.
    at += 46 + name_size + little_endian(zip, at + 30, 2) + little_endian(zip, at + 32, 2);
  }
  return parts;
}

TEST(ResultWorkbook, EveryPartDeflatedAtTheNormalLevel) {
  TempDir dir;
  const auto path = dir.path() / "result.xlsx";
  write_result(parse_document(WORKED_EXAMPLE), path);
  const auto parts = compression_of_parts(read_file(path));
  // The loop below would pass on an empty map, so the two sheets are looked for first.
  EXPECT_TRUE(parts.contains("xl/worksheets/sheet1.xml") && parts.contains("xl/worksheets/sheet2.xml"));
  for (const auto& [name, compression] : parts) EXPECT_EQ(compression, (Compression{8, 0})) << name;
}

TEST(ResultWorkbook, FailuresLeaveTheExistingFileUntouched) {
  struct Failure {
    const char* label;
    json document;
    const char* message;
  };
  const json period = json::parse(R"js({"id": "p", "date": "2025-03-04", "name": "1교시"})js");
  // Changes the date of an otherwise valid period, so that nothing else can cause the failure.
  auto with_period_date = [&](const char* date) {
    json doc = json::object();
    doc["periods"] = json::array({period});
    doc["periods"][0]["date"] = date;
    return doc;
  };
  auto with_teacher = [&](json teacher) {
    json doc = json::object();
    doc["periods"] = json::array({period});
    doc["teachers"] = json::array({std::move(teacher)});
    return doc;
  };
  json bad_label = with_teacher(json::parse(R"({"id": "t", "name": "김"})"));
  bad_label["assignments"] = json::parse(R"({"t": {"p": 3}})");
  json long_name = with_teacher(json::parse(R"({"id": "t"})"));
  // A spreadsheet cell holds at most 32767 characters. The longer name must be refused, not cut,
  // with a message that gives the limit.
  long_name["teachers"][0]["name"] = std::string(40000, 'a');

  // Dates fail with one message whether the form is wrong, as with slashes or a trailing blank, or
  // the day does not exist, as with 30 February. One-digit months and days are accepted elsewhere
  // in these tests, but a three-digit day is not. The name with NUL is built with a length of 3,
  // since the string would otherwise end at the NUL.
  const Failure failures[] = {
      {"month 13", with_period_date("2025-13-01"), "YYYY-MM-DD"},
      {"30 February", with_period_date("2025-02-30"), "YYYY-MM-DD"},
      {"two-digit year", with_period_date("25-03-04"), "YYYY-MM-DD"},
      {"trailing blank", with_period_date("2025-03-04 "), "YYYY-MM-DD"},
      {"slashes", with_period_date("2025/03/04"), "YYYY-MM-DD"},
      {"three-digit day", with_period_date("2025-03-004"), "YYYY-MM-DD"},
      {"year zero", with_period_date("0000-01-01"), "YYYY-MM-DD"},
      {"full-width digits", with_period_date("２０２５-03-04"), "YYYY-MM-DD"},
      {"period without id", json::parse(R"js({"periods": [{"date": "2025-03-04", "name": "1교시"}]})js"), "id"},
      {"period without name", json::parse(R"js({"periods": [{"id": "p", "date": "2025-03-04"}]})js"), "name"},
      {"teacher without name", with_teacher(json::parse(R"({"id": "t"})")), "이름(name)"},
      {"teacher without id", with_teacher(json::parse(R"({"name": "김"})")), "id"},
      {"a label that is no text", bad_label, "텍스트가 아닙니다"},
      {"a name that is not UTF-8", with_teacher(json{{"id", "t"}, {"name", std::string("\xEA\xB9")}}), "UTF-8"},
      {"a name with NUL", with_teacher(json{{"id", "t"}, {"name", std::string("a\0b", 3)}}), "NUL"},
      {"a name too long for a cell", long_name, "32767"},
      {"assignments no map", json::parse(R"({"assignments": []})"), "assignments"},
  };
  TempDir dir;
  const auto path = dir.path() / "result.xlsx";
  // Written once, before the loop, so each failing write must leave it in place for the next case
  // as well.
  write_file_atomically(path, "existing");
  for (const Failure& f : failures) {
    SCOPED_TRACE(f.label);
    try {
      write_result(f.document, path);
      // Reached only if write_result returns. An exception that is not a std::runtime_error is not
      // caught here and fails the test, so the type is part of what is checked.
      ADD_FAILURE() << "no failure";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(f.message), std::string::npos) << e.what();
    }
    EXPECT_EQ(read_file(path), "existing");
    // The listing shows that a failed write leaves no temporary file next to the old workbook.
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"result.xlsx"});
  }
}

TEST(ResultWorkbook, UnwritablePathFails) {
  TempDir dir;
  // The parent folder is not created on demand: the call throws, and neither the folder nor a
  // partial file appears.
  EXPECT_THROW(write_result(parse_document(WORKED_EXAMPLE), dir.path() / "missing" / "result.xlsx"),
               std::runtime_error);
  EXPECT_TRUE(dir.entries().empty());
}

}  // namespace
}  // namespace gamdok
