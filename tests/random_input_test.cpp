// Seeded random inputs for the label functions and the document reader: none
// of them may crash, hang or break its own invariants on any text. Run under
// the sanitizers this is a small fuzzer with a reproducible corpus.
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>

#include <gtest/gtest.h>
#include <unicode/regex.h>
#include <unicode/unistr.h>

#include "document/document.h"
#include "labels/labels.h"

namespace gamdok {
namespace {

// Pieces that labels are made of, plus bytes that are not UTF-8.
const char* const PIECES[] = {"(", ")", "정", "부", "수업", "수", "복", "도", "학년", "분리", "특수", "1",
                              "2", "12", "３", "-", "\xff", "\xe1\x80", "교시", " ", "\n", "a"};

std::string random_label(std::mt19937& random) {
  std::uniform_int_distribution<std::size_t> count(0, 8);
  std::uniform_int_distribution<std::size_t> pick(0, std::size(PIECES) - 1);
  std::string label;
  for (std::size_t n = count(random); n > 0; --n) label += PIECES[pick(random)];
  return label;
}

// The hallway pattern that parse_label matches by hand, read here by ICU's
// regex engine to hold the hand-written matcher to it.
constexpr std::string_view HALLWAY_RE = R"(^(\d+학년\(복도?)(\d*)\)$)";

std::optional<ParsedLabel> hallway_by_regex(const std::string& label) {
  if (!is_valid_utf8(label)) return std::nullopt;
  UErrorCode status = U_ZERO_ERROR;
  static const std::unique_ptr<icu::RegexPattern> pattern(
      icu::RegexPattern::compile(icu::UnicodeString::fromUTF8(std::string(HALLWAY_RE)), 0, status));
  std::unique_ptr<icu::RegexMatcher> matcher(pattern->matcher(icu::UnicodeString::fromUTF8(label), status));
  if (!matcher->matches(status)) return std::nullopt;
  std::string area, mark;
  matcher->group(1, status).toUTF8String(area);
  matcher->group(2, status).toUTF8String(mark);
  return ParsedLabel{area + ")", mark};
}

TEST(RandomInput, LabelFunctionsNeverFail) {
  std::mt19937 random(20261215);
  const json teacher = json::parse(R"({"homeroom": "1-2", "subject": "국어", "isClass1": false,
    "absences": {"P": {"type": "GRADE", "target": 1}}})");
  const json class_subjects = json::parse(R"({"P": {"1": "국어"}})");
  for (int i = 0; i < 20000; ++i) {
    const std::string label = random_label(random);
    SCOPED_TRACE(label);
    const ParsedLabel parsed = parse_label(label);
    EXPECT_EQ(label.rfind(parsed.area, 0), 0u) << "the area is a prefix of the label";
    if (auto expected = hallway_by_regex(label)) {
      EXPECT_EQ(parsed, *expected);
    }
    std::string_view role = role_key(label);
    EXPECT_TRUE(std::any_of(ROLE_COL.begin(), ROLE_COL.end(), [&](const auto& entry) { return entry.mark == role; }));
    EXPECT_EQ(parsed.area.rfind(grade_of(parsed.area), 0), 0u);
    EXPECT_GE(period_num(label), 0);
    EXPECT_LE(check_label(teacher, "P", label, class_subjects, json::object()).size(), 9u);
  }
}

TEST(RandomInput, DocumentReaderRejectsOrRoundTrips) {
  std::mt19937 random(1215);
  const std::string seed = to_document_text(json::parse(R"({"config": {"grades": [1, 2], "rules": {"a": 0.5}},
    "teachers": [{"id": "t", "name": "김\"민\\수"}], "list": [[], {}, null, true, -1e-07]})"));
  std::uniform_int_distribution<int> byte(0, 255);
  for (int i = 0; i < 5000; ++i) {
    std::string text = seed;
    for (int edits = 1 + i % 4; edits > 0; --edits) {
      std::size_t where = std::uniform_int_distribution<std::size_t>(0, text.size() - 1)(random);
      switch (byte(random) % 3) {
        case 0: text[where] = static_cast<char>(byte(random)); break;
        case 1: text.erase(where, 1); break;
        default: text.insert(where, 1, "[{\"\\,:]}"[byte(random) % 8]); break;
      }
    }
    try {
      const json document = parse_document(text);
      EXPECT_EQ(parse_document(to_document_text(document)), document);
    } catch (const std::runtime_error&) {
      // A clear refusal is the other allowed outcome.
    }
  }
}

}  // namespace
}  // namespace gamdok
