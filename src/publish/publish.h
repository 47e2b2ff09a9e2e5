// Publishing the plan for the people in it: a calendar file for every
// teacher with duties. Nothing here opens a dialog; callers pass folders.
#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "document/document.h"

namespace gamdok {

struct CalendarFile {
  std::string teacher;  // the teacher's name
  std::string file;     // the file's name in the folder, UTF-8
  std::size_t events;   // one per duty
  std::string notice;   // write_file_atomically's notice, empty when none
};

// Writes into `folder`, creating it when missing, one iCalendar file per
// teacher of `app_data` (list order) who holds a duty in a period of
// `periods`, named after the teacher (file_name.h) with ".ics", each written
// whole through write_file_atomically; other files in the folder are left
// alone. A file holds one event per duty, in period order: the period's
// date with its `start` and `end` as local times of Asia/Seoul
// (exam_details.h), or an all-day event on that date when the period has no
// times; the room and role in the summary and the location; the exam's
// title, the subject and the label in the description; a UID made of the
// date and the teacher's and the period's ids, so that a file written again
// updates the events a calendar holds rather than adding new ones. `stamp` is
// written as every event's DTSTAMP. Returns the files written. Throws
// std::runtime_error (Korean) for a teacher without id or name, a period
// without id, date or name, a date that is not YYYY-MM-DD, bad times, a label
// that is no text, all before anything is written; and for a folder or file
// that cannot be written, when the files written before it stay.
std::vector<CalendarFile> write_calendars(const json& app_data, const std::filesystem::path& folder,
                                          std::chrono::system_clock::time_point stamp);

}  // namespace gamdok
