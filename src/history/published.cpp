/*
 * Takes a dated snapshot of a document's assignments and compares the document with such a
 * snapshot later. The two functions meet in the record's shape: what published_record returns is
 * what changes_since_published expects under `published`.
 */
#include "history/published.h"

#include <cstdio>
#include <stdexcept>

#include "history/plan_changes.h"

namespace gamdok {

json published_record(const json& app_data, std::chrono::system_clock::time_point at) {
  // floor rounds towards the past, so the time of day stays within 0 to 24 hours even for a time
  // before 1970.
  const auto seconds = std::chrono::floor<std::chrono::seconds>(at);
  const auto day = std::chrono::floor<std::chrono::days>(seconds);
  const std::chrono::year_month_day date{day};
  const std::chrono::hh_mm_ss time{seconds - day};
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                static_cast<int>(time.seconds().count()));
  return {{"at", text}, {"assignments", map_or_empty(app_data, "assignments")}};
}

json changes_since_published(const json& app_data) {
  const json* published = find(app_data, "published");
  if (published != nullptr && !published->is_null() && !published->is_object()) {
    throw std::runtime_error("배포 기록(published)이 맵이 아닙니다.");
  }
  const bool kept = published != nullptr && published->is_object();
  // Copying the whole document gives both sides the same teachers and periods, leaving the
  // assignments as the one difference.
  json before = app_data;
  before["assignments"] = kept ? map_or_empty(*published, "assignments") : json::object();
  json changes = plan_changes(before, app_data);
  const json* at = kept ? find(*published, "at") : nullptr;
  changes["published_at"] = at == nullptr ? json() : *at;
  return changes;
}

}  // namespace gamdok
