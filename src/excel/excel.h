// Spreadsheet exchange: the roster template, the roster import and the
// result workbook. Nothing here opens a dialog; callers pass paths.
#pragma once

#include <filesystem>

#include "app/document.h"

namespace gamdok {

// Writes the roster template to `path`. `sample_path` is the sample document
// beside the program's executable whose teachers fill the sample rows.
void write_template(const std::filesystem::path& path, const std::filesystem::path& sample_path);

// Reads the teacher roster from the workbook at `path`: a list of teacher
// records without ids.
json read_teachers(const std::filesystem::path& path);

// Writes the result workbook of `app_data` to `path`.
void write_result(const json& app_data, const std::filesystem::path& path);

}  // namespace gamdok
