// Spreadsheet exchange: the roster template, the roster import and the
// result workbook. Nothing here opens a dialog; callers pass paths. Every
// workbook is written whole through write_file_atomically, so a failure
// leaves an existing file at the path as it was, and each writer returns that
// function's notice for the user (empty when there is none).
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

#include "document/document.h"

namespace gamdok {

// Most teachers read_teachers reads from one roster.
inline constexpr std::size_t MAX_ROSTER_TEACHERS = 10000;

// Writes the roster template to `path`, creating or replacing it: sheet
// "감독명단양식" with the header row and one sample row per teacher of the
// document at `sample_path` (the sample file beside the program's
// executable), or the default row when that file is missing, unreadable or
// holds no teachers. Throws std::runtime_error (Korean) when the file cannot
// be written.
std::string write_template(const std::filesystem::path& path, const std::filesystem::path& sample_path);

// Reads the teacher roster from the active sheet of the workbook at `path`:
// a list of teacher records without ids (name, subject, homeroom, notes and
// the eight permission flags), in row order. Throws std::runtime_error
// (Korean) for a file that is no readable xlsx workbook, among them old .xls
// files, encrypted, damaged or hostile ones (a DOCTYPE, parts inflating
// beyond the caps of ReadLimits in excel/zip_package.h), for a cell or the
// cells of the sheet together holding more text than those caps allow, and
// for a roster of more than MAX_ROSTER_TEACHERS teachers.
json read_teachers(const std::filesystem::path& path);

// Writes the result workbook of `app_data` to `path`, creating or replacing
// it: sheet "교사별 시간표" (active) and sheet "학급별 시간표". Throws
// std::runtime_error (Korean) for a period date that is not YYYY-MM-DD, a
// teacher without id or name, a period without id, date or name, a label
// that is no text, text that is not UTF-8, and a file that cannot be written.
std::string write_result(const json& app_data, const std::filesystem::path& path);

// Writes the print-ready result workbook of `app_data` to `path`, creating
// or replacing it: the two sheets of write_result, then one per-teacher
// sheet per date group named by its heading ("3월 4일(화)"), whose counts
// are that day's. The cells are those of write_result; the columns are
// narrower, to print larger. Every sheet prints on A4 landscape, one page wide, with
// its two header rows and its name columns on every page, rows as high as
// their lines, and a page header of the school, the exam's title (the
// document's `exam`, document/exam_details.h), the sheet's name and the page
// number. Throws as write_result does, and for an `exam` that is no map of
// texts.
std::string write_print_result(const json& app_data, const std::filesystem::path& path);

}  // namespace gamdok
