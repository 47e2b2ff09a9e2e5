/*
 * Puts a plan's staffing into report rows: how many seats a role has in a period against the
 * teachers able to take them, and why a seat stayed empty. seat_demand needs just the model and
 * counts teachers with bit sets. empty_seat_reports reads a Plan, files a teacher under at most
 * one Reason per empty seat, and lets remedy choose a suggestion from those counts.
 */
#include "optimizer/explain.h"

#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <map>
#include <optional>
#include <string_view>

#include "document/exam_details.h"
#include "scheduler/setting.h"

namespace gamdok::optimizing {

namespace {

using scheduler::SlotRole;
using scheduler::decimal_text;

// The reasons a report counts, in its order.
enum Reason : std::size_t { PERMISSION, ABSENCE, BUSY, HOMEROOM, SUBJECT, ADJACENT, LIMIT, REASONS };
// Indexed by Reason, so the texts must follow the enum's order. That order carries meaning too:
// empty_seat_reports lets BUSY replace whatever ranks from HOMEROOM on.
constexpr std::array<std::string_view, REASONS> REASON_TEXT = {"권한 없음", "결시",     "같은 교시 다른 자리", "담임 학급",
                                                               "담당 교과", "연속 규칙", "최대 시간"};

Reason reason_of(Exclusion exclusion) {
  switch (exclusion) {
    case Exclusion::permission:
      return PERMISSION;
    case Exclusion::absence:
      return ABSENCE;
    case Exclusion::homeroom:
      return HOMEROOM;
    case Exclusion::subject:
      return SUBJECT;
    case Exclusion::none:
      break;
  }
  // REASONS doubles as "no static rule excludes the teacher", which leaves room for the tests that
  // depend on the plan.
  return REASONS;
}

// "2026-07-01" gives "7/1"; any other date text stays as it is.
std::string short_date(const std::string& date) {
  const std::optional<std::chrono::year_month_day> day = read_date(date);
  if (!day) return date;
  return std::to_string(static_cast<unsigned>(day->month())) + "/" + std::to_string(static_cast<unsigned>(day->day()));
}

// A period named "1교시" on "2026-07-01" gives "7/1 1교시". Date and name are dereferenced unchecked,
// so the period must have both.
std::string where(const Model& model, std::size_t period) {
  const scheduler::Period& p = model.periods[period];
  return short_date(*p.date) + " " + *p.name;
}

// The permission a teacher would need to take the seat, as the report says
// it.
std::string permission_word(const Seat& seat) {
  switch (seat.slot.role) {
    case SlotRole::main:
      return "정감독";
    case SlotRole::sub:
      return "부감독";
    case SlotRole::special:
      return "특수";
    case SlotRole::special_sub:
      return "특수·부감독";
    case SlotRole::separated:
      return "분리";
    case SlotRole::separated_sub:
      return "분리·부감독";
    case SlotRole::hallway:
      return "복도";
    // Class supervision is permitted per grade, so its wording is built after the switch: grade
    // "2" gives "2학년 수업감독".
    case SlotRole::supervision:
      break;
  }
  return seat.slot.grade + "학년 수업감독";
}

// What would open the seat: the cheapest change for the rule that blocks
// the most teachers who hold the permission.
std::string remedy(const Seat& seat, const std::array<std::int64_t, REASONS>& excluded) {
  // The first reason with a count above 0 decides, whatever the sizes: 1 teacher at the limit
  // outranks 10 who are busy. The order runs from teachers who passed the other tests up to the
  // limit back to those stopped earlier.
  if (excluded[LIMIT] > 0) return "배정 제한(시간)이 걸린 교사 " + decimal_text(excluded[LIMIT]) + "명 중 1명의 제한 늘리기";
  if (excluded[ADJACENT] > 0) return "연속 배정 규칙을 끄거나 앞뒤 교시 배정 바꾸기";
  if (excluded[BUSY] > 0) return "이 교시에 감독할 수 있는 " + permission_word(seat) + " 권한 교사 1명 추가";
  // Reached when permission, absence, homeroom or subject account for all the exclusions, or when
  // there are none.
  return permission_word(seat) + " 권한 교사 1명 추가";
}

}  // namespace

json seat_demand(const Model& model) {
  json rows = json::array();
  std::vector<std::uint64_t> active(model.words, 0);
  for (std::size_t t = 0; t < model.teachers.size(); ++t) {
    // One bit per teacher, 64 to a word, in the layout of model.eligible so that the two can be
    // combined: teacher 70 is bit 6 of word 1.
    if (model.teachers[t].active) active[t / 64] |= std::uint64_t{1} << (t % 64);
  }
  for (std::size_t p = 0; p < model.period_count(); ++p) {
    // Per role: its seats, and the teachers allowed on any of them.
    std::map<SlotRole, std::pair<std::int64_t, std::vector<std::uint64_t>>> roles;
    for (std::size_t s = model.period_begin[p]; s < model.period_begin[p + 1]; ++s) {
      // A new entry starts with 0 seats and an empty set, which the resize below widens the first
      // time and leaves alone afterwards.
      auto& [seats, allowed] = roles[model.seats[s].slot.role];
      ++seats;
      allowed.resize(model.words, 0);
      // Joining the sets counts a teacher once per role, however many of its seats are open to
      // them.
      for (std::size_t w = 0; w < model.words; ++w) allowed[w] |= model.eligible[s * model.words + w];
    }
    for (const auto& [role, entry] : roles) {
      std::int64_t able = 0;
      for (std::size_t w = 0; w < model.words; ++w) able += std::popcount(entry.second[w] & active[w]);
      json row = json::object();
      row["period_id"] = *model.periods[p].id;
      row["role"] = std::string(scheduler::role_text(role));
      row["seats"] = entry.first;
      row["teachers"] = able;
      // With 3 seats and 2 able teachers the role is short. A teacher able to take two roles
      // counts in both rows, so a period without a short row may still lack teachers.
      row["short"] = able < entry.first;
      row["text"] = where(model, p) + ": " + std::string(scheduler::role_text(role)) + " 자리 " +
                    decimal_text(entry.first) + " · 가능한 교사 " + decimal_text(able) + "명";
      rows.push_back(std::move(row));
    }
  }
  return rows;
}

json empty_seat_reports(const Plan& plan) {
  const Model& model = plan.model();
  json reports = json::array();
  for (std::size_t s = 0; s < model.seats.size(); ++s) {
    // A pinned seat gets no report even when nobody holds it.
    if (plan.holder(s) != NONE || plan.pinned(s)) continue;
    const Seat& seat = model.seats[s];
    std::array<std::int64_t, REASONS> excluded{};
    for (std::size_t t = 0; t < model.teachers.size(); ++t) {
      // `why` is stored seat by seat, with one entry per teacher.
      Reason reason = reason_of(model.why[s * model.teachers.size() + t]);
      // The static rules come first, but another seat in the period comes
      // before the homeroom and subject rules in the report's order.
      if (plan.seat_of(t, seat.period) != NONE && reason >= HOMEROOM) reason = BUSY;
      // A teacher with 4 duties and a limit of 4 is full. This comes before the fits test, so
      // someone who fails both counts under LIMIT alone.
      if (reason == REASONS && plan.duties(t) >= model.teachers[t].limit) reason = LIMIT;
      // The remaining failures of fits are put down to the adjacency rule. Whoever passes here too
      // is not counted, as nothing keeps them from the seat.
      if (reason == REASONS && !plan.fits(t, s)) reason = ADJACENT;
      if (reason != REASONS) ++excluded[reason];
    }
    json counts = json::object();
    std::string text = where(model, seat.period) + " '" + seat.slot.name + "' " +
                       std::string(scheduler::role_text(seat.slot.role)) + " 미배정:";
    for (std::size_t r = 0; r < REASONS; ++r) {
      // The counts list all reasons, zeros included, so readers can rely on the keys; the text
      // names just those that occurred.
      counts[std::string(REASON_TEXT[r])] = excluded[r];
      if (excluded[r] > 0) text += " " + std::string(REASON_TEXT[r]) + " " + decimal_text(excluded[r]) + "명";
    }
    json report = json::object();
    report["period_id"] = *model.periods[seat.period].id;
    report["seat"] = seat.slot.name;
    report["role"] = std::string(scheduler::role_text(seat.slot.role));
    report["excluded"] = std::move(counts);
    report["remedy"] = remedy(seat, excluded);
    report["text"] = text + " → " + report["remedy"].get<std::string>();
    reports.push_back(std::move(report));
  }
  return reports;
}

}  // namespace gamdok::optimizing
