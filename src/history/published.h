// The plan as last published (exported, printed or marked 배포), kept in the
// document under `published`: {"at": "2026-07-01T08:30:00Z", "assignments":
// {...}}, so that the changes since can be shown and told to exactly the
// teachers concerned.
#pragma once

#include <chrono>

#include "document/document.h"

namespace gamdok {

// The `published` record for the plan of `app_data`: its assignments,
// copied, and `at` as UTC text "YYYY-MM-DDTHH:MM:SSZ". Throws
// std::runtime_error (Korean) for assignments that are no map.
json published_record(const json& app_data, std::chrono::system_clock::time_point at);

// plan_changes from the published plan to the plan of `app_data`, with
// "published_at" (null and every cell of the plan counted as changed when
// nothing was published yet). Throws std::runtime_error (Korean) for a
// `published` value that is no map.
json changes_since_published(const json& app_data);

}  // namespace gamdok
