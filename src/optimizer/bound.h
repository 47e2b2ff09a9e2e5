// Lower bounds on the balance of any complete plan, beside the search so
// that a plan's figures can be shown against them.
#pragma once

#include <cstdint>
#include <optional>

#include "optimizer/model.h"

namespace gamdok::optimizing {

struct Bounds {
  std::optional<std::int64_t> peak;  // no complete plan has a lower peak; none with negative weights
  std::int64_t spread = 0;            // no complete plan has a smaller spread
};

// Bounds for the plans that fill every seat and keep the pinned cells that
// name no seat. Plans that leave seats empty may lie below them.
Bounds lower_bounds(const Model& model);

}  // namespace gamdok::optimizing
