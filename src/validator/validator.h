// Verification checks and statistics of an assignment.
#pragma once

#include "app/document.h"

namespace gamdok {

// The verification record: the eleven checks of an assignment. `config` is
// the document's config (an empty map when it has none).
json generate_verify_data(const json& teachers, const json& periods, const json& assignments,
                          const json& class_subjects, const json& rules, const json& config);

// The validation record: statistics, spread of counts, `logs` and `shortage`
// as given, and the verification record under "verify".
json summarize(const json& teachers, const json& periods, const json& assignments, const json& class_subjects,
               const json& rules, const json& config, const json& logs, bool shortage = false);

}  // namespace gamdok
