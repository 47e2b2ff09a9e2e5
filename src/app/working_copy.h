// The working copy at start. A working copy that cannot be read is named to
// the user with its full path, and on the user's word kept aside in its
// folder under a new name while the program starts from an empty document;
// otherwise the program does not start.
#pragma once

#include <ctime>
#include <filesystem>
#include <optional>
#include <ostream>

#include "app/host.h"
#include "document/document.h"

namespace gamdok {

// The content of `working_copy`, or a fresh empty document when there is
// none. Throws std::runtime_error when it cannot be read or parsed.
json read_working_copy(const std::filesystem::path& working_copy);

// The name a broken `path` is kept under in its own folder, marked with the
// local time `when`: "timetable_data.json" becomes
// "timetable_data.손상-20261216-153700.json".
std::filesystem::path aside_path(const std::filesystem::path& path, const std::tm& when);

// The document to start from: the content of `working_copy`, or a fresh
// empty document when there is none. When it cannot be read, the reason goes
// to `out` and the host is asked (ask_broken_working_copy); if the user
// agrees, the file is renamed to aside_path of `now` (a number added should
// that name be taken) and the empty document returned. Returns nothing when
// the user declines or the file cannot be moved (the reason to `out`).
std::optional<json> start_document(const std::filesystem::path& working_copy, Host& host, std::ostream& out,
                                   std::time_t now);

}  // namespace gamdok
