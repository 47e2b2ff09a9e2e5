#include "scheduler/score.h"

#include <array>
#include <string_view>

#include "scheduler/setting.h"

namespace gamdok::scheduling {

namespace {

struct Weight {
  std::string_view key;
  std::int64_t fallback;
  std::string_view role_class;
};

// In the order they are read.
constexpr std::array<Weight, 6> WEIGHTS = {{
    {"fatigueMain", 5, "정"},
    {"fatigueSub", 3, "부"},
    {"fatigueClass", 1, "수업"},
    {"fatigueHall", 2, "복도"},
    {"fatigueSep", 4, "분리"},
    {"fatigueSp", 4, "특수"},
}};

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
  for (const Weight& weight : WEIGHTS) {
    scoring.weights[role_class_index(weight.role_class)] = read_setting(rules, weight.key, weight.fallback, "규칙");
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

}  // namespace gamdok::scheduling
