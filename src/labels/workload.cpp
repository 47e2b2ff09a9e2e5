/*
 * Tallies a teacher's duties per role class and turns the tally into one weighted sum. duty_load
 * fills the counts, and workload_of multiplies and adds them, testing each step for overflow
 * before taking it.
 */
#include <limits>
#include <stdexcept>

#include "labels/labels.h"

namespace gamdok {

std::int64_t workload_of(const RoleCounts& counts, const RoleCounts& weights) {
  constexpr std::int64_t MAX = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t MIN = std::numeric_limits<std::int64_t>::min();
  std::int64_t sum = 0;
  for (std::size_t i = 0; i < counts.size(); ++i) {
    const std::int64_t count = counts[i];  // never negative
    const std::int64_t weight = weights[i];
    // Dividing the limit tests the product without computing it: for a count of 2 the weight may
    // be at most MAX / 2. A count of 0 is let through first, which also avoids dividing by zero.
    const bool product_fits = count == 0 || (weight <= MAX / count && weight >= MIN / count);
    const std::int64_t product = product_fits ? count * weight : 0;
    if (!product_fits || (product > 0 && sum > MAX - product) || (product < 0 && sum < MIN - product)) {
      throw std::runtime_error("업무량 가중치(fatigue...)가 너무 커서 업무량을 계산할 수 없습니다.");
    }
    sum += product;
  }
  return sum;
}

DutyLoad duty_load(const json* labels, const RoleCounts& weights) {
  RoleCounts counts{};
  DutyLoad load;
  if (labels == nullptr || !labels->is_object()) return load;
  for (const auto& [period, value] : labels->items()) {
    const std::string* label = duty_label(value);
    if (label == nullptr) continue;
    ++load.count;
    // role_key falls back to "정" for unknown labels, so the index stays inside the array.
    ++counts[role_class_index(role_key(*label))];
  }
  load.workload = workload_of(counts, weights);
  return load;
}

}  // namespace gamdok
