/*
 * Pins the calendar export step by step: the escaping and folding of single text values, the
 * naming of files, the reading of exam details and period times, and at last write_calendars on a
 * whole document. EXAM feeds both the details test and the full export, so a change to it moves
 * expected values in both. The exported files are read back by a Python reader instead of the
 * project's own code. Refusals are compared by their full message, so rewording one fails here.
 */
#include "publish/publish.h"

#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "document/exam_details.h"
#include "document/file_io.h"
#include "publish/calendar_text.h"
#include "publish/file_name.h"
#include "python_json.h"
#include "temp_dir.h"

namespace gamdok {
namespace {

using publish::CalendarText;
using publish::escape_text;
using publish::FileNames;

// 2026-12-16 16:40:00 UTC.
const auto STAMP = std::chrono::sys_days{std::chrono::year{2026} / 12 / 16} + std::chrono::hours{16} +
                   std::chrono::minutes{40};

// Two days: a timed period and one without times; a teacher whose name no
// file system takes, one without duties, and two of the same name.
constexpr const char* EXAM = R"js({
  "exam": {"title": "2026학년도 1학기 기말고사, 1차; 본고사", "school": "한빛고"},
  "periods": [
    {"id": "p2", "date": "2026-07-08", "name": "1교시"},
    {"id": "p1", "date": "2026-07-07", "name": "2교시", "start": "10:10", "end": "11:00"},
    {"id": "p0", "date": "2026-07-07", "name": "1교시", "start": "9:00", "end": "09:50"}
  ],
  "classSubjects": {"p0": {"1": "국어"}, "p1": {"1": "수학", "2": "수업"}},
  "teachers": [
    {"id": "t1", "name": "김/민:수"},
    {"id": "t2", "name": "이영희"},
    {"id": "t3", "name": "박철수"},
    {"id": "t4", "name": "박철수"}
  ],
  "assignments": {
    "t1": {"p2": "3학년(복2)", "p0": "1-2(정)", "p1": "-"},
    "t2": {"p0": "", "p1": null},
    "t3": {"p1": "2-1(수업)"},
    "t4": {"p0": "2학년(특수)(부)", "gone": "1-1(정)"}
  }
})js";

TEST(CalendarText, EscapesTextValues) {
  struct Case {
    const char* text;
    const char* escaped;
  };
  // A \r\n pair gives one escaped line break, just as a lone \n or \r does. The tab passes
  // unchanged, while 0x01 and 0x7f are dropped without a replacement.
  const Case cases[] = {
      {"a,b;c\\d", "a\\,b\\;c\\\\d"},
      {"줄1\n줄2\r\n줄3\r줄4", "줄1\\n줄2\\n줄3\\n줄4"},
      {"탭\t그대로, 제어\x01\x7f문자 빠짐", "탭\t그대로\\, 제어문자 빠짐"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(escape_text(c.text), c.escaped);
  }
}

// Every line at most 75 octets, none starting inside a UTF-8 character, and
// unfolding gives the line back.
TEST(CalendarText, FoldsLongLinesBetweenCharacters) {
  // Hangul syllables take three bytes, so prefixes of 0, 1 and 2 bytes try each alignment against
  // the limit. With no prefix the first line can hold 12 + 21 * 3 = 75 bytes exactly; with one
  // byte the 21st syllable would end at byte 76 and has to move down whole.
  for (std::size_t ascii_prefix = 0; ascii_prefix < 3; ++ascii_prefix) {
    std::string value = std::string(ascii_prefix, 'x');
    for (int i = 0; i < 60; ++i) value += "감독";
    CalendarText ics;
    ics.line("DESCRIPTION", value);
    const std::string& text = ics.str();
    std::string unfolded;
    std::size_t begin = 0;
    while (begin < text.size()) {
      std::size_t end = text.find("\r\n", begin);
      ASSERT_NE(end, std::string::npos);
      std::string line = text.substr(begin, end - begin);
      EXPECT_LE(line.size(), 75u);
      // The space that opens a continued line belongs to the fold and must go before the pieces
      // are joined.
      if (begin > 0) {
        ASSERT_EQ(line.front(), ' ');
        line.erase(0, 1);
        // UTF-8 continuation bytes have the form 10xxxxxx, so the mask gives 0x80 only inside a
        // character.
        EXPECT_NE(static_cast<unsigned char>(line.front()) & 0xC0, 0x80);
      }
      unfolded += line;
      begin = end + 2;
    }
    EXPECT_EQ(unfolded, "DESCRIPTION:" + value);
  }
}

TEST(FileNames, SafeOnEveryPlatformAndDistinct) {
  // One object names all the rows, so their order counts: a name gets its number because an
  // earlier row took the same one.
  FileNames names(".ics", "교사");
  struct Case {
    std::string wanted;
    std::string name;
  };
  // KIM collides with Kim because case is ignored. Windows device names get an underscore even
  // when a dot or a space follows them. A name with nothing left falls back to the second
  // constructor argument. In the last row one syllable would already make 102 bytes, so both are
  // dropped whole and the 99 letters stay.
  const Case cases[] = {
      {"김민수", "김민수.ics"},
      {"김민수", "김민수 (2).ics"},
      {"a<b>c:d\"e/f\\g|h?i*j\x01", "a_b_c_d_e_f_g_h_i_j_.ics"},
      {"Kim", "Kim.ics"},
      {"KIM", "KIM (2).ics"},
      {"CON", "_CON.ics"},
      {"com1.txt", "_com1.txt.ics"},
      {"nul .x", "_nul .x.ics"},
      {"이름. . ", "이름.ics"},
      {"...", "교사.ics"},
      {"", "교사 (2).ics"},
      {std::string(99, 'a') + "가나", std::string(99, 'a') + ".ics"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wanted);
    EXPECT_EQ(names.next(c.wanted), c.name);
  }
}

TEST(ExamDetails, ReadsTitleAndPeriodTimes) {
  const json doc = parse_document(EXAM);
  EXPECT_EQ(read_exam_details(doc).title, "2026학년도 1학기 기말고사, 1차; 본고사");
  EXPECT_EQ(read_exam_details(doc).school, "한빛고");
  EXPECT_EQ(read_exam_details(json::object()).title, "");
  // Index 2 is p0, as the array keeps document order; its "9:00" shows that the hour may have one
  // digit.
  std::optional<PeriodTimes> times = read_period_times(doc["periods"][2]);
  ASSERT_TRUE(times);
  EXPECT_EQ(times->start, (ClockTime{9, 0}));
  EXPECT_EQ(times->end, (ClockTime{9, 50}));
  EXPECT_FALSE(read_period_times(doc["periods"][0]));
  // Empty text and null count as no time given, not as an unreadable time.
  EXPECT_FALSE(read_period_times(json::parse(R"({"name": "1교시", "start": "", "end": null})")));
}

TEST(ExamDetails, RefusesBadTimesNamingThePeriod) {
  struct Case {
    const char* period;
    const char* message;
  };
  // Minutes need two digits, 24:00 is out of range, and an end equal to the start is refused
  // because it has to be later. A number instead of text gets a message of its own.
  const Case cases[] = {
      {R"({"name": "1교시", "start": "09:00"})", "교시 '1교시'의 시작 시각과 종료 시각을 함께 적어야 합니다."},
      {R"({"name": "1교시", "start": "9시", "end": "10:00"})", "교시 '1교시'의 시각 '9시'을(를) 읽을 수 없습니다. 09:00처럼 적어야 합니다."},
      {R"({"name": "1교시", "start": "09:00", "end": "24:00"})", "교시 '1교시'의 시각 '24:00'을(를) 읽을 수 없습니다. 09:00처럼 적어야 합니다."},
      {R"({"name": "1교시", "start": "09:00", "end": "9:5"})", "교시 '1교시'의 시각 '9:5'을(를) 읽을 수 없습니다. 09:00처럼 적어야 합니다."},
      {R"({"name": "1교시", "start": "10:00", "end": "10:00"})", "교시 '1교시'의 종료 시각이 시작 시각보다 늦어야 합니다."},
      {R"({"name": "1교시", "start": 900, "end": "10:00"})", "교시 '1교시'의 시작 시각은(는) 텍스트여야 합니다."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.period);
    try {
      read_period_times(json::parse(c.period));
      ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
  // A document without "exam" reads as an empty title, but an "exam" that is not an object is an
  // error.
  EXPECT_THROW(read_exam_details(json::parse(R"({"exam": "기말고사"})")), std::runtime_error);
}

// The files as Python's icalendar reads them: one event per duty with the
// right local times, an all-day event for a period without times.
TEST(Calendars, OneFilePerTeacherWithDutiesAsAReaderSeesThem) {
  TempDir dir;
  const std::vector<CalendarFile> files = write_calendars(parse_document(EXAM), dir.path() / "달력", STAMP);
  // Four teachers give three files: t2 has only an empty and a null assignment and gets none.
  ASSERT_EQ(files.size(), 3u);
  EXPECT_EQ(files[0].file, "김_민_수.ics");
  // p2 and p0 count; the "-" at p1 is no duty.
  EXPECT_EQ(files[0].events, 2u);
  EXPECT_EQ(files[1].file, "박철수.ics");
  EXPECT_EQ(files[2].file, "박철수 (2).ics");
  EXPECT_EQ(files[2].teacher, "박철수");

  std::vector<std::string> paths;
  for (const CalendarFile& file : files) paths.push_back((dir.path() / "달력" / path_from_utf8(file.file)).string());
  const json read = test::python_json("ics_dump.py", paths);

  const json& first = read["김_민_수.ics"];
  EXPECT_EQ(first["name"], "2026학년도 1학기 기말고사, 1차; 본고사 감독 - 김/민:수");
  ASSERT_EQ(first["events"].size(), 2u);
  // p0 comes back first by date, although both the periods and the assignments list p2 before it.
  EXPECT_EQ(first["events"][0], json::parse(R"js({
    "uid": "20260707-t1-p0@gamdok", "summary": "1교시 1-2 정감독", "location": "1-2",
    "description": "2026학년도 1학기 기말고사, 1차; 본고사\n과목: 국어\n배정: 1-2(정)",
    "start": "2026-07-07T09:00:00+09:00", "end": "2026-07-07T09:50:00+09:00"})js"));
  // An all-day event ends on the day after its last one, hence the 9th. The description has no
  // subject line because classSubjects holds no entry for p2.
  EXPECT_EQ(first["events"][1], json::parse(R"js({
    "uid": "20260708-t1-p2@gamdok", "summary": "1교시 3학년(복2) 복도감독", "location": "3학년(복2)",
    "description": "2026학년도 1학기 기말고사, 1차; 본고사\n배정: 3학년(복2)",
    "start": "2026-07-08", "end": "2026-07-09"})js"));

  const json& class_period = read["박철수.ics"]["events"];
  ASSERT_EQ(class_period.size(), 1u);
  EXPECT_EQ(class_period[0]["summary"], "2교시 2-1 수업감독");
  EXPECT_EQ(class_period[0]["start"], "2026-07-07T10:10:00+09:00");
  const json& special = read["박철수 (2).ics"]["events"];
  // The duty under "gone", an id that no period has, is left out.
  ASSERT_EQ(special.size(), 1u);
  EXPECT_EQ(special[0]["summary"], "1교시 2학년(특수) 부감독");

  // Lines end in CRLF and none is longer than 75 octets.
  const std::string text = read_file(paths[0]);
  EXPECT_NE(text.find("DTSTAMP:20261216T164000Z\r\n"), std::string::npos);
  // The body sets end before the loop step reads it. The ASSERT has to stop a text without a final
  // CRLF, as npos + 2 would wrap to 1 and start the loop over.
  for (std::size_t begin = 0, end; begin < text.size(); begin = end + 2) {
    end = text.find("\r\n", begin);
    ASSERT_NE(end, std::string::npos);
    EXPECT_LE(end - begin, 75u);
    EXPECT_EQ(text.substr(begin, end - begin).find('\n'), std::string::npos);
  }
}

TEST(Calendars, RefusesBadDocumentsAndUnwritableFolders) {
  TempDir dir;
  // A plain file stands where the last case needs a parent folder, so creating "file/sub" must
  // fail.
  write_file_atomically(dir.path() / "file", "");
  struct Case {
    std::string document;
    std::string folder;
    std::string message;
  };
  // Leaves the object open; the rows that use it add the closing brace.
  const std::string teacher = R"js("teachers": [{"id": "t1", "name": "김"}], "assignments": {"t1": {"p": "1-1(정)"}})js";
  const Case cases[] = {
      {R"({"periods": [{"id": "p", "date": "2026-13-01", "name": "1교시"}], )" + teacher + "}", "out",
       "교시 날짜 '2026-13-01'을(를) 읽을 수 없습니다. YYYY-MM-DD 형식의 올바른 날짜여야 합니다."},
      {R"({"periods": [{"id": "p", "date": "2026-07-07", "name": "1교시", "end": "10:00"}], )" + teacher + "}", "out",
       "교시 '1교시'의 시작 시각과 종료 시각을 함께 적어야 합니다."},
      {R"({"periods": [{"id": "p", "date": "2026-07-07", "name": "1교시"}], "teachers": [{"id": "t1"}]})", "out",
       "교사 정보에 텍스트 id와 이름(name)이 있어야 합니다."},
      {R"({"periods": [{"id": "p", "date": "2026-07-07", "name": "1교시"}], )" + teacher + "}", "file/sub",
       "달력 파일을 저장할 폴더를 만들 수 없습니다: " + utf8_of(dir.path() / "file/sub")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.document);
    try {
      write_calendars(parse_document(c.document), dir.path() / c.folder, STAMP);
      ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
  // Only the file made above remains: a refused document leaves not even an empty "out" folder.
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"file"});
}

}  // namespace
}  // namespace gamdok
