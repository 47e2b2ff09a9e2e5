// Per-teacher statistics and the validation record.
#include "validator/validator.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "labels/labels.h"
#include "validator/reading.h"

namespace gamdok {

namespace {

// `name` points into the teachers' JSON, so sorting moves only a pointer and the record gets the
// value as it was given, text or not.
struct Row {
  const json* name;
  std::int64_t total = 0;
  std::int64_t workload = 0;
  RoleCounts columns{};
};

// `value` to `decimals` places: the nearest on the exact double value, an
// exact half to the even digit, as fixed-form to_chars rounds.
double rounded(double value, int decimals) {
  // Fixed form of the largest double needs 309 digits before the point.
  std::array<char, 400> text;
  auto written = std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed, decimals);
  double result = 0;
  // Reading the digits back gives the double closest to the rounded decimal: 0.25 to one place is
  // written "0.2" and returns as 0.2.
  std::from_chars(text.data(), written.ptr, result);
  return result;
}

// Needs at least one count, since it divides by the size; both callers test for that first.
double mean_of(const std::vector<std::int64_t>& counts) {
  std::int64_t sum = 0;
  for (std::int64_t count : counts) sum += count;
  return static_cast<double>(sum) / static_cast<double>(counts.size());
}

// The mean to 1 decimal; the integer 0 without counts.
json average(const std::vector<std::int64_t>& counts) {
  return counts.empty() ? json(0) : json(rounded(mean_of(counts), 1));
}

// The sample standard deviation to 2 decimals; the integer 0 with fewer than
// two counts.
json standard_deviation(const std::vector<std::int64_t>& counts) {
  if (counts.size() < 2) return 0;
  const double mean = mean_of(counts);
  double squares = 0;
  for (std::int64_t count : counts) {
    const double deviation = static_cast<double>(count) - mean;
    squares += deviation * deviation;
  }
  // Divides by one less than the number of counts. For 3, 4 and 4 the mean is 3.67, the squares
  // sum to 0.67, and the root of 0.67 / 2 gives 0.58.
  return rounded(std::sqrt(squares / static_cast<double>(counts.size() - 1)), 2);
}

}  // namespace

Statistics build_stats(const json& teachers, const json& assignments, const json& rules) {
  if (!rules.is_object()) throw std::runtime_error("규칙(rules)이 맵이 아닙니다.");
  RoleCounts weights;
  for (std::size_t i = 0; i < ROLE_COL.size(); ++i) {
    // Weights, counted columns and output columns all share the index of ROLE_COL, so they stay
    // matched if its order changes.
    weights[i] = validator::read_setting(rules, ROLE_COL[i].weight_key, ROLE_COL[i].default_weight);
  }

  Statistics stats;
  std::vector<Row> rows;
  for (const validator::RosterTeacher& teacher : validator::read_roster(teachers, assignments)) {
    // at() finds the name because read_roster has already refused a teacher without one.
    Row row{&teacher.record->at("name")};
    validator::for_each_duty(teacher, [&](std::string_view, std::string_view label) {
      ++row.total;
      ++row.columns[role_class_index(role_key(label))];
    });
    // A teacher without duties still gets a row but stays out of the counts, so the average,
    // deviation, maximum and minimum cover only teachers with at least one duty.
    if (row.total > 0) stats.counts.push_back(row.total);
    row.workload = workload_of(row.columns, weights);
    rows.push_back(row);
  }

  const json* strategy = find(rules, "balanceStrategy");
  const bool by_fatigue = strategy == nullptr || *strategy == "FATIGUE";
  std::stable_sort(rows.begin(), rows.end(), [by_fatigue](const Row& a, const Row& b) {
    // Comparing with > sorts downwards and leaves full ties in list order. With workload 5 and
    // total 2 against workload 4 and total 9, the first row leads by fatigue, the second by total.
    return by_fatigue ? std::pair(a.workload, a.total) > std::pair(b.workload, b.total)
                      : std::pair(a.total, a.workload) > std::pair(b.total, b.workload);
  });

  stats.rows = json::array();
  for (const Row& row : rows) {
    json record = json::object();
    record["name"] = *row.name;
    record["total"] = row.total;
    record["workload"] = row.workload;
    for (std::size_t i = 0; i < ROLE_COL.size(); ++i) record[std::string(ROLE_COL[i].column)] = row.columns[i];
    stats.rows.push_back(std::move(record));
  }
  return stats;
}

json summarize(const json& teachers, const json& periods, const json& assignments, const json& class_subjects,
               const json& rules, const json& config, const json& logs, bool shortage) {
  Statistics stats = build_stats(teachers, assignments, rules);
  const std::vector<std::int64_t>& counts = stats.counts;
  json record = json::object();
  record["shortage"] = shortage;
  record["logs"] = logs;
  record["avg"] = average(counts);
  record["std_dev"] = standard_deviation(counts);
  record["max"] = counts.empty() ? 0 : *std::max_element(counts.begin(), counts.end());
  record["min"] = counts.empty() ? 0 : *std::min_element(counts.begin(), counts.end());
  // Moves only the rows out; `counts` refers to the other member and stays intact.
  record["stats"] = std::move(stats.rows);
  record["verify"] = generate_verify_data(teachers, periods, assignments, class_subjects, rules, config);
  return record;
}

}  // namespace gamdok
