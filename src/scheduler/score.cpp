#include "scheduler/score.h"

#include <array>
#include <string_view>

#include "scheduler/setting.h"

namespace gamdok::scheduler {

namespace {

// The weights in the order they are read, so that of several unreadable
// weights the same one is reported: positions in ROLE_COL.
constexpr std::array<std::size_t, ROLE_COL.size()> READING_ORDER = {
    role_class_index("정"), role_class_index("부"),   role_class_index("수업"),
    role_class_index("복도"), role_class_index("분리"), role_class_index("특수"),
};

// The position in RoleCounts of the count that each slot role weighs.
const std::array<std::size_t, 8> COUNTED = [] {
  std::array<std::size_t, 8> counted{};
  for (std::size_t role = 0; role < counted.size(); ++role) {
    counted[role] = role_class_index(counted_role(static_cast<SlotRole>(role)));
  }
  return counted;
}();

}  // namespace

Scoring read_scoring(const json& rules) {
  Scoring scoring{};
  for (std::size_t i : READING_ORDER) {
    scoring.weights[i] = read_setting(rules, ROLE_COL[i].weight_key, ROLE_COL[i].default_weight, "규칙");
  }
  const json* strategy = find(rules, "balanceStrategy");
  scoring.by_fatigue = strategy == nullptr || *strategy == "FATIGUE";
  return scoring;
}

double compute_workload(const RoleCounts& counts, const Scoring& scoring) {
  double workload = 0;
  for (std::size_t i = 0; i < counts.size(); ++i) {
    workload += static_cast<double>(counts[i]) * static_cast<double>(scoring.weights[i]);
  }
  return workload;
}

double base_score(const TeacherState& state, SlotRole role, const Scoring& scoring) {
  const auto avail = static_cast<double>(state.avail);
  const auto role_rate = static_cast<double>(state.role_counts[COUNTED[static_cast<std::size_t>(role)]]) / avail;
  const double balanced = scoring.by_fatigue ? state.workload : static_cast<double>(state.assigned_total);
  return role_rate * 100000 + balanced / avail * 1000 + static_cast<double>(state.today) * 10;
}

}  // namespace gamdok::scheduler
