#include "history/published.h"

#include <stdexcept>

#include "history/plan_changes.h"

namespace gamdok {

json published_record(const json& app_data, const std::string& at) {
  return {{"at", at}, {"assignments", map_or_empty(app_data, "assignments")}};
}

json changes_since_published(const json& app_data) {
  const json* published = find(app_data, "published");
  if (published != nullptr && !published->is_null() && !published->is_object()) {
    throw std::runtime_error("배포 기록(published)이 맵이 아닙니다.");
  }
  const bool kept = published != nullptr && published->is_object();
  json before = app_data;
  before["assignments"] = kept ? map_or_empty(*published, "assignments") : json::object();
  json changes = plan_changes(before, app_data);
  const json* at = kept ? find(*published, "at") : nullptr;
  changes["published_at"] = at == nullptr ? json() : *at;
  return changes;
}

}  // namespace gamdok
