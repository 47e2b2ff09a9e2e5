/*
 * Compares two plans cell by cell and reports what differs twice, once per teacher and once per
 * room. Two Listings first fix the order and the display text of teachers and periods; the main
 * loop then walks teachers by periods and reads both plans through label_of. A cell that differs
 * goes into the teacher's own list and, by the area parse_label finds, into a map of rooms. That
 * map becomes the room list once all teachers are done.
 */
#include "history/plan_changes.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "labels/labels.h"

namespace gamdok {

namespace {

// A missing teacher, a missing period and a stored value that duty_label takes for no duty all
// give "", so moving from one of these to another is no change.
std::string label_of(const json& assignments, const std::string& teacher, const std::string& period) {
  const json* labels = find(assignments, teacher);
  const json* label = labels == nullptr ? nullptr : find(*labels, period);
  const std::string* duty = label == nullptr ? nullptr : duty_label(*label);
  return duty == nullptr ? "" : *duty;
}

// Ids of a list of records in list order, each once, with the record's
// `what` text (name, or "date name" for a period).
struct Listing {
  std::vector<std::string> ids;
  std::map<std::string, std::string> text;

  // The first record with an id settles its place and text and later ones are skipped, so the
  // preferred document has to be added first. Records without a text id are left out.
  void add(const json& records, bool periods) {
    const json sorted = periods ? sort_periods(records) : records;
    for (const json& record : sorted) {
      const std::string* id = find_text(record, "id");
      if (id == nullptr || text.contains(*id)) continue;
      ids.push_back(*id);
      const std::string* name = find_text(record, "name");
      const std::string* date = find_text(record, "date");
      // A period named "1교시" on "2026-07-01" is shown as "2026-07-01 1교시"; without a name the id
      // takes its place.
      std::string shown = name == nullptr ? *id : *name;
      if (periods && date != nullptr) shown = *date + " " + shown;
      text[*id] = shown;
    }
  }
  void add_keys(const json& map) {
    if (!map.is_object()) return;
    for (const auto& [id, value] : map.items()) {
      // emplace leaves a known id's text alone, so the id stands in as text just for keys no
      // record has named.
      if (text.emplace(id, id).second) ids.push_back(id);
    }
  }
};

// `teacher` must already be in `teachers`, as at() throws otherwise; the loop below takes its ids
// from there.
json holder(const std::string& teacher, const Listing& teachers, const std::string& label) {
  return {{"teacher_id", teacher}, {"name", teachers.text.at(teacher)}, {"label", label}};
}

}  // namespace

json plan_changes(const json& before, const json& after) {
  const json& old_plan = map_or_empty(before, "assignments");
  const json& new_plan = map_or_empty(after, "assignments");
  Listing teachers, periods;
  teachers.add(list_or_empty(after, "teachers"), false);
  teachers.add(list_or_empty(before, "teachers"), false);
  // Plans may name teachers missing from both rosters. Adding their keys keeps their cells in the
  // comparison and makes the at() lookups below succeed.
  teachers.add_keys(new_plan);
  teachers.add_keys(old_plan);
  periods.add(list_or_empty(after, "periods"), true);
  periods.add(list_or_empty(before, "periods"), true);
  for (const json* plan : {&new_plan, &old_plan}) {
    if (!plan->is_object()) continue;
    for (const auto& [id, labels] : plan->items()) periods.add_keys(labels);
  }

  // Per room and period: the holders before and after.
  std::map<std::pair<std::string, std::size_t>, std::pair<json, json>> rooms;
  json by_teacher = json::array();
  std::int64_t count = 0;
  for (const std::string& teacher : teachers.ids) {
    json cells = json::array();
    for (std::size_t p = 0; p < periods.ids.size(); ++p) {
      const std::string& period = periods.ids[p];
      const std::string was = label_of(old_plan, teacher, period);
      const std::string now = label_of(new_plan, teacher, period);
      // An unchanged holder is skipped here and so does not appear under the room either, even
      // when someone else in that room changed.
      if (was == now) continue;
      cells.push_back({{"period_id", period}, {"period", periods.text.at(period)}, {"before", was}, {"after", now}});
      if (!was.empty()) {
        // A move from "1-2(정)" to "1-3(정)" puts the teacher under `before` of 1-2 and `after` of
        // 1-3; a change from "1-2(정)" to "1-2(부)" fills both sides of 1-2. The key holds the
        // period's position, not its id, so the map sorts periods in listing order.
        auto& room = rooms[{parse_label(was).area, p}];
        // A new map entry holds two nulls. Both become arrays at once, so a side without holders
        // is reported as [] and not null.
        if (room.first.is_null()) room = {json::array(), json::array()};
        room.first.push_back(holder(teacher, teachers, was));
      }
      if (!now.empty()) {
        auto& room = rooms[{parse_label(now).area, p}];
        if (room.first.is_null()) room = {json::array(), json::array()};
        room.second.push_back(holder(teacher, teachers, now));
      }
    }
    if (cells.empty()) continue;
    // Has to come before the next statement, which moves `cells` away.
    count += static_cast<std::int64_t>(cells.size());
    by_teacher.push_back({{"teacher_id", teacher}, {"name", teachers.text.at(teacher)}, {"cells", std::move(cells)}});
  }

  json by_room = json::array();
  for (auto& [key, holders] : rooms) {
    const auto& [room, p] = key;
    // The map is sorted by room first, so a room's periods are adjacent and comparing with the
    // last room added is enough to group them.
    if (by_room.empty() || by_room.back()["room"] != room) by_room.push_back({{"room", room}, {"cells", json::array()}});
    by_room.back()["cells"].push_back({{"period_id", periods.ids[p]}, {"period", periods.text.at(periods.ids[p])},
                                       {"before", std::move(holders.first)}, {"after", std::move(holders.second)}});
  }
  return {{"count", count}, {"teachers", std::move(by_teacher)}, {"rooms", std::move(by_room)}};
}

}  // namespace gamdok
