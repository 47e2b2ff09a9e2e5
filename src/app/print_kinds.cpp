#include "app/print_kinds.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>

namespace gamdok {
namespace {

// The teachers-by-periods grid is wide; the room sheets and both kinds of
// slips read down the page.
const PrintKind PRINT_KINDS[] = {
    {"timetable", "감독 시간표", PaperOrientation::landscape},
    {"rooms", "고사실별 감독표", PaperOrientation::portrait},
    {"notices", "개인별 감독 안내", PaperOrientation::portrait},
    {"changes", "변경 안내", PaperOrientation::portrait},
};

}  // namespace

const PrintKind& print_kind(std::string_view name) {
  auto it = std::find_if(std::begin(PRINT_KINDS), std::end(PRINT_KINDS), [&](const PrintKind& k) { return k.name == name; });
  if (it != std::end(PRINT_KINDS)) return *it;
  throw std::runtime_error("알 수 없는 인쇄 종류입니다: " + std::string(name) + " (" + print_kind_names() + " 중 하나)");
}

std::string print_kind_names() {
  std::string names;
  for (const PrintKind& kind : PRINT_KINDS) names += (names.empty() ? "" : ", ") + std::string(kind.name);
  return names;
}

}  // namespace gamdok
