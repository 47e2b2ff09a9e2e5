// Fairness across the exams of a year: each teacher's totals from earlier
// exams, kept in the document under `carried`:
//
//   "carried": {teacherId: {"count": 7, "workload": 29,
//                           "exams": [{"title": "1학기 중간고사", "count": 7, "workload": 29}]}}
//
// The optimizer balances the cumulative figures (carried plus this exam).
#pragma once

#include <string>

#include "document/document.h"

namespace gamdok {

// This exam's duties of every roster teacher: {teacherId: {"count",
// "workload"}}, workload by the document's weights. Throws
// std::runtime_error (Korean) for a teacher without an id or a weight that
// integer reading refuses.
json exam_totals(const json& app_data);

// Matches the teachers of an `earlier` exam document with this document's
// roster by name and subject, for a review before carrying:
//
//   {"title", "matched": [{"teacher_id", "name", "subject", "count", "workload"}],
//    "ambiguous": [{"name", "subject", "count", "workload", "candidates": [{"teacher_id", "name", "subject"}]}],
//    "unmatched": [{"name", "subject", "count", "workload"}]}
//
// Exactly one teacher of the same name and subject matches. Several such,
// several earlier teachers of that name and subject, or, with none, any
// teacher of the same name (the subject changed) make the entry ambiguous,
// those teachers its candidates. title is the earlier exam's `exam.title`,
// else `fallback_title`. Throws as exam_totals does for `earlier`, and for
// an `earlier` that is no map.
json match_earlier_exam(const json& app_data, const json& earlier, const std::string& fallback_title);

// `carried` (the document's key; nullptr when it has none) with the totals
// of `entries` ([{"teacher_id", "count", "workload"}], the matches the user
// accepted) added under the exam `title`. Throws std::runtime_error (Korean) for an
// entry without a text teacher_id or integer figures.
json carry_totals(const json* carried, const std::string& title, const json& entries);

// This exam and the year side by side, for the statistics view:
//
//   {"rows": [{"teacher_id", "name", "exam": {"count", "workload"},
//              "earlier": {...}, "year": {...}}],
//    "exam": {"most", "fewest", "spread"}, "year": {...}}
//
// Rows in roster order; most, fewest and spread are duty counts over the
// teachers not absent for the whole exam. Throws as exam_totals does.
json year_statistics(const json& app_data);

}  // namespace gamdok
