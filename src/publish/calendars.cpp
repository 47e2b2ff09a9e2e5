// One iCalendar file per teacher: the teacher's duties as events.
#include "publish/publish.h"

#include <cstdio>
#include <optional>
#include <stdexcept>

#include "document/exam_details.h"
#include "document/file_io.h"
#include "labels/labels.h"
#include "publish/calendar_text.h"
#include "publish/file_name.h"

namespace gamdok {

namespace {

namespace fs = std::filesystem;
using publish::CalendarText;

// Korea has kept +09:00 all year since 1988, so one STANDARD rule describes
// every exam date; calendars that know the zone by its name use their own.
constexpr const char* TIME_ZONE = "Asia/Seoul";

// The duty each role class names, as the exam office words it.
std::string role_words(std::string_view role_class) {
  if (role_class == "정") return "정감독";
  if (role_class == "부") return "부감독";
  if (role_class == "수업") return "수업감독";
  if (role_class == "복도") return "복도감독";
  if (role_class == "분리") return "분리실 감독";
  // Every class not matched above ends here, so a new role class needs its own test before this
  // line.
  return "특수학급 감독";
}

// A period of the document with its date and times already parsed. `subjects` points into the
// document, which must outlive this object, and is null when classSubjects has no entry for the
// period.
struct Period {
  std::string id;
  std::string name;
  std::chrono::year_month_day date;
  std::optional<PeriodTimes> times;
  const json* subjects;  // grade text to subject, from classSubjects
};

// Keeps the order that sort_periods gives, which later becomes the order of the events. Parsing
// every date and time here means a malformed one throws before any file is written, even if no
// teacher has a duty in that period.
std::vector<Period> read_periods(const json& app_data) {
  const json& class_subjects = map_or_empty(app_data, "classSubjects");
  std::vector<Period> periods;
  for (const json& period : sort_periods(list_or_empty(app_data, "periods"))) {
    const std::string* id = find_text(period, "id");
    if (id == nullptr) throw std::runtime_error("교시 정보에 텍스트 id가 없습니다.");
    const std::string& date = *find_text(period, "date");
    std::optional<std::chrono::year_month_day> day = read_date(date);
    if (!day) {
      throw std::runtime_error("교시 날짜 '" + date + "'을(를) 읽을 수 없습니다. YYYY-MM-DD 형식의 올바른 날짜여야 합니다.");
    }
    // find gives a pointer, not a copy, so the subjects stay in `app_data`.
    periods.push_back({*id, *find_text(period, "name"), *day, read_period_times(period), find(class_subjects, *id)});
  }
  return periods;
}

// iCalendar dates and times have fixed widths: 7 must become "07", or the digits after it would
// shift.
std::string two_digits(unsigned n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// "20260707" for 2026-07-07.
std::string date_value(std::chrono::year_month_day date) {
  return std::to_string(static_cast<int>(date.year())) + two_digits(static_cast<unsigned>(date.month())) +
         two_digits(static_cast<unsigned>(date.day()));
}

// A local time without a trailing "Z", such as "20260707T090500" for 09:05; the TZID parameter on
// the line that holds it names the zone.
std::string date_time_value(std::chrono::year_month_day date, ClockTime time) {
  return date_value(date) + "T" + two_digits(time.hour) + two_digits(time.minute) + "00";
}

// The system clock counts in UTC, so no zone conversion is needed: 09:05:03 in Seoul on 2026-07-07
// becomes "20260707T000503Z". Flooring first to seconds and then to days leaves a time of day from
// 0 up to 24 hours.
std::string utc_stamp(std::chrono::system_clock::time_point stamp) {
  auto seconds = std::chrono::floor<std::chrono::seconds>(stamp);
  auto day = std::chrono::floor<std::chrono::days>(seconds);
  std::chrono::hh_mm_ss time{seconds - day};
  return date_value(std::chrono::year_month_day{day}) + "T" + two_digits(time.hours().count()) +
         two_digits(time.minutes().count()) + two_digits(static_cast<unsigned>(time.seconds().count())) + "Z";
}

// Letters and digits as they are, every other byte as "%XX": a UID part
// that holds no character a UID would need escaped.
std::string uid_part(std::string_view id) {
  std::string out;
  for (char c : id) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
      out += c;
    } else {
      // Room for "%", two digits and the closing NUL. The cast to unsigned char keeps a byte such
      // as 0xEA from being sign-extended into a longer hex number. "-" and "%" are encoded as
      // well, "a-1" giving "a%2D1", so an id cannot blur the "-" that separates the parts of a
      // UID.
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
      out += hex;
    }
  }
  return out;
}

// `period` points into the vector that read_periods returned, so that vector must neither change
// nor go away while duties are in use.
struct Duty {
  const Period* period;
  std::string label;
};

// Writes one VEVENT. Values made from names, labels or the exam's title go through text(), which
// escapes them; those built here from digits and fixed words go through line().
void write_event(CalendarText& ics, const Duty& duty, const std::string& teacher_id, const ExamDetails& exam,
                 const std::string& stamp) {
  const Period& period = *duty.period;
  const ParsedLabel parsed = parse_label(duty.label);
  const std::string_view role_class = role_key(duty.label);
  // A hallway label names the post itself: "3학년(복2)".
  const std::string room = role_class == "복도" ? duty.label : parsed.area;
  // Subjects are stored per grade, so the grade is taken from the label's area. A missing entry
  // only leaves the subject line out of the description.
  const std::string* subject = period.subjects != nullptr ? find_text(*period.subjects, grade_of(parsed.area)) : nullptr;

  ics.line("BEGIN", "VEVENT");
  // The label is not part of the UID, so a duty moved to another room in the same period keeps its
  // event, while a changed date makes a new one.
  ics.line("UID", date_value(period.date) + "-" + uid_part(teacher_id) + "-" + uid_part(period.id) + "@gamdok");
  ics.line("DTSTAMP", stamp);
  if (period.times) {
    // The TZID must equal the one in the VTIMEZONE block of calendar_of, which is why both use
    // TIME_ZONE.
    ics.line(std::string("DTSTART;TZID=") + TIME_ZONE, date_time_value(period.date, period.times->start));
    ics.line(std::string("DTEND;TZID=") + TIME_ZONE, date_time_value(period.date, period.times->end));
  } else {
    ics.line("DTSTART;VALUE=DATE", date_value(period.date));
    // DTEND is exclusive, so an all-day event ends on the next day. Adding the day through
    // sys_days carries over month ends: 2026-07-31 gives 20260801.
    ics.line("DTEND;VALUE=DATE", date_value(std::chrono::sys_days{period.date} + std::chrono::days{1}));
  }
  ics.text("SUMMARY", period.name + " " + room + " " + role_words(role_class));
  ics.text("LOCATION", room);
  // The line breaks put in here are real LF characters; text() turns them into the "\n" escape, so
  // the description stays one content line.
  std::string description;
  if (!exam.title.empty()) description += exam.title + "\n";
  if (subject != nullptr && !subject->empty()) description += "과목: " + *subject + "\n";
  description += "배정: " + duty.label;
  ics.text("DESCRIPTION", description);
  ics.line("END", "VEVENT");
}

// Builds the whole file as text: the calendar's properties, then the time zone, then the events in
// the order of `duties`. BEGIN and END lines must stay paired and nested as they are.
std::string calendar_of(const std::string& teacher_name, const std::string& teacher_id, const std::vector<Duty>& duties,
                        const ExamDetails& exam, const std::string& stamp) {
  CalendarText ics;
  ics.line("BEGIN", "VCALENDAR");
  ics.line("VERSION", "2.0");
  ics.line("PRODID", "-//gamdok//exam invigilation//KO");
  ics.line("CALSCALE", "GREGORIAN");
  ics.line("METHOD", "PUBLISH");
  ics.text("X-WR-CALNAME", (exam.title.empty() ? "시험" : exam.title) + " 감독 - " + teacher_name);
  ics.line("X-WR-TIMEZONE", TIME_ZONE);
  ics.line("BEGIN", "VTIMEZONE");
  ics.line("TZID", TIME_ZONE);
  ics.line("BEGIN", "STANDARD");
  ics.line("DTSTART", "19700101T000000");
  // Both offsets are the same because the zone is described without any change of clocks.
  ics.line("TZOFFSETFROM", "+0900");
  ics.line("TZOFFSETTO", "+0900");
  ics.line("TZNAME", "KST");
  ics.line("END", "STANDARD");
  ics.line("END", "VTIMEZONE");
  for (const Duty& duty : duties) write_event(ics, duty, teacher_id, exam, stamp);
  ics.line("END", "VCALENDAR");
  return ics.str();
}

// `labels` is one teacher's map from period id to label. A missing or null entry, an empty text
// and "-" all mean no duty, while any other value that is not text throws. Walking the periods
// rather than the map gives the events their order and ignores entries for unknown periods.
std::vector<Duty> duties_of(const json& labels, const std::vector<Period>& periods) {
  std::vector<Duty> duties;
  for (const Period& period : periods) {
    const json* stored = find(labels, period.id);
    if (stored == nullptr || stored->is_null()) continue;
    if (!stored->is_string()) throw std::runtime_error("교시 '" + period.id + "'의 배정 값이 텍스트가 아닙니다.");
    const std::string& label = stored->get_ref<const std::string&>();
    if (!label.empty() && label != "-") duties.push_back({&period, label});
  }
  return duties;
}

}  // namespace

// Runs in two passes: the first reads and builds everything in memory, the second writes it.
// `files` and `texts` grow together, so the same index means the same teacher in both.
std::vector<CalendarFile> write_calendars(const json& app_data, const fs::path& folder,
                                          std::chrono::system_clock::time_point stamp) {
  const ExamDetails exam = read_exam_details(app_data);
  const std::vector<Period> periods = read_periods(app_data);
  const json& assignments = map_or_empty(app_data, "assignments");
  const std::string stamp_text = utc_stamp(stamp);

  // Every calendar is built before the folder is touched, so that a bad
  // document writes nothing.
  publish::FileNames names(".ics", "교사");
  std::vector<CalendarFile> files;
  std::vector<std::string> texts;
  for (const json& teacher : list_or_empty(app_data, "teachers")) {
    const std::string* id = find_text(teacher, "id");
    const std::string* name = find_text(teacher, "name");
    if (id == nullptr || name == nullptr) throw std::runtime_error("교사 정보에 텍스트 id와 이름(name)이 있어야 합니다.");
    const std::vector<Duty> duties = duties_of(map_or_empty(assignments, *id), periods);
    // Skipped before a file name is asked for, so a teacher without duties does not use up a name
    // and push a namesake to " (2)".
    if (duties.empty()) continue;
    // The notice stays empty until the file is written below.
    files.push_back({*name, names.next(*name), duties.size(), {}});
    texts.push_back(calendar_of(*name, *id, duties, exam, stamp_text));
  }

  std::error_code error;
  // With the error_code overload a failure is reported by the message below, which names the
  // folder, instead of by an exception from the library.
  fs::create_directories(folder, error);
  if (error || !fs::is_directory(folder)) {
    throw std::runtime_error("달력 파일을 저장할 폴더를 만들 수 없습니다: " + utf8_of(folder));
  }
  for (std::size_t i = 0; i < files.size(); ++i) {
    // An exception here ends the loop, leaving the later files unwritten.
    files[i].notice = write_file_atomically(folder / path_from_utf8(files[i].file), texts[i]);
  }
  return files;
}

}  // namespace gamdok
