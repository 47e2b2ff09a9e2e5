// What a change of the plan breaks, by the verification's own judgement.
#include "validator/validator.h"

#include <cstddef>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace gamdok {

namespace {

// The check of empty seats: a change that leaves a seat empty does so by
// the user's will, so it is not held against the change.
constexpr std::size_t SEAT_MISSING = 0;

}  // namespace

std::vector<std::string> new_problems(const json& teachers, const json& periods, const json& before,
                                      const json& after, const json& class_subjects, const json& rules,
                                      const json& config) {
  const json was = generate_verify_data(teachers, periods, before, class_subjects, rules, config);
  const json is = generate_verify_data(teachers, periods, after, class_subjects, rules, config);
  // Counted, not just collected: a second breach of one rule reads the same
  // as the first, and is no less new.
  std::unordered_map<std::string, std::size_t> known;
  for (std::size_t i = SEAT_MISSING + 1; i < was["checks"].size(); ++i) {
    for (const json& message : was["checks"][i]["messages"]) ++known[message.get<std::string>()];
  }
  std::vector<std::string> problems;
  for (std::size_t i = SEAT_MISSING + 1; i < is["checks"].size(); ++i) {
    for (const json& message : is["checks"][i]["messages"]) {
      std::string text = message.get<std::string>();
      auto seen = known.find(text);
      if (seen != known.end() && seen->second > 0) {
        --seen->second;
      } else {
        problems.push_back(std::move(text));
      }
    }
  }
  return problems;
}

}  // namespace gamdok
