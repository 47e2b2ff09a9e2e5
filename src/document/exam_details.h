// The exam's own details, kept in the document beside the set-up:
//
//   "exam": {"title": "2026학년도 1학기 기말고사", "school": "한빛고등학교"}
//       at the top level; both members optional text.
//   "start": "09:00", "end": "09:50"
//       on a period record; the period's clock times on its date, local
//       time in Korea. Both or neither.
//
// Printouts and calendar files read them here; a document without them
// reads as an untitled exam whose periods have no times.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "document/document.h"

namespace gamdok {

struct ExamDetails {
  std::string title;   // "" when not given
  std::string school;  // "" when not given
};

// The `exam` member of `app_data`. Throws std::runtime_error (Korean) when
// `exam` is present but no map, or a member is present but no text.
ExamDetails read_exam_details(const json& app_data);

// A clock time of one day, 00:00 to 23:59.
struct ClockTime {
  int hour;
  int minute;
  auto operator<=>(const ClockTime&) const = default;
};

struct PeriodTimes {
  ClockTime start;
  ClockTime end;
};

// The `start` and `end` of a period record: nullopt when both are absent,
// null or empty text. Throws std::runtime_error (Korean, naming the period)
// when only one is given, either is no "H:MM" or "HH:MM" time of day, or the
// end is not after the start.
std::optional<PeriodTimes> read_period_times(const json& period);

// Reads "YYYY-MM-DD": a four-digit year, then a month and a day of one or two
// digits, nothing before or after; nullopt unless that is a calendar date.
std::optional<std::chrono::year_month_day> read_date(std::string_view text);

}  // namespace gamdok
