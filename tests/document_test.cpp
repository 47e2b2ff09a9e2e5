/*
 * Pins how documents are written, parsed and read: number text, exact layout, error messages with
 * their place, repeated keys and the tolerant reading of flags, integers and members. Text goes
 * through parse_document into a json value and back through to_document_text, and several tests
 * compare the text at the end of that trip. The tests of the reading rules feed values straight to
 * helpers such as is_set, read_int and key_text. No fixture is shared, so each test stands alone.
 */
#include "document/document.h"

#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

namespace gamdok {
namespace {

TEST(FormatNumber, ShortestRoundTripText) {
  struct Case {
    double value;
    const char* text;
  };
  // Exponents start at 1e16 and below 0.0001, and have at least two digits. 9999999999999998.0 is
  // the largest double under 1e16. Whole values keep .0 so that they read back as fractions, not
  // integers.
  const Case cases[] = {
      {3.0, "3.0"},
      {0.0, "0.0"},
      {-0.0, "-0.0"},
      {0.1, "0.1"},
      {-2.25, "-2.25"},
      {0.0001, "0.0001"},
      {1e-05, "1e-05"},
      {2.5e-07, "2.5e-07"},
      {123456789.125, "123456789.125"},
      {9999999999999998.0, "9999999999999998.0"},
      {1e16, "1e+16"},
      {1.5e20, "1.5e+20"},
      {1e23, "1e+23"},
      {1e300, "1e+300"},
      {1.0 / 3.0, "0.3333333333333333"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Comparing text catches the sign of -0.0, which compares equal to 0.0 as a number.
    EXPECT_EQ(format_number(c.value), c.text);
  }
}

TEST(DocumentText, RoundTripIsByteIdentical) {
  // The sample gathers what a rewrite could lose: key order, unknown settings, both ends of the
  // 64-bit range, 3.0 as against 3, escapes, and empty lists and maps kept on one line. There is
  // no line end after the last brace.
  const std::string text = R"({
  "config": {
    "grades": [
      1,
      "2"
    ],
    "rules": {},
    "unknownSetting": {
      "nested": [],
      "deeper": {
        "empty": {}
      }
    }
  },
  "teachers": [
    {
      "id": "t1",
      "name": "김민수 \"선생님\"\\",
      "subject": "국어",
      "ratio": 0.1,
      "average": 2.5,
      "big": -9223372036854775808,
      "huge": 18446744073709551615,
      "small": 1e-05,
      "whole": 3.0
    }
  ],
  "periods": [],
  "extra": null,
  "flag": true,
  "tab": "a\tb\u0001"
})";
  EXPECT_EQ(to_document_text(parse_document(text)), text);
}

TEST(DocumentText, EmptyDocumentHasSixKeysInOrder) {
  const std::string expected = R"({
  "config": {
    "grades": [],
    "classes": {},
    "special": {},
    "separated": {},
    "hallways": {},
    "subjects": [],
    "examDates": [],
    "rules": {},
    "invigCounts": {}
  },
  "teachers": [],
  "periods": [],
  "classSubjects": {},
  "assignments": {},
  "validation": {}
})";
  EXPECT_EQ(to_document_text(EMPTY_DATA), expected);

  // The copy has to be deep: a grade added to it must not show up in the shared EMPTY_DATA.
  json copy = EMPTY_DATA;
  copy["config"]["grades"].push_back(1);
  EXPECT_TRUE(EMPTY_DATA["config"]["grades"].empty());
}

TEST(ParseDocument, AcceptsAnyValueAndBothLineEnds) {
  EXPECT_EQ(parse_document("[1, 2]"), json::array({1, 2}));
  EXPECT_EQ(parse_document("\"글\""), json("글"));
  EXPECT_EQ(parse_document("{\r\n  \"a\": 1\r\n}\r\n"), json({{"a", 1}}));
  // Compact text comes back in the indented form.
  EXPECT_EQ(to_document_text(parse_document(R"({"a":[1,{"b":"한"}]})")), "{\n  \"a\": [\n    1,\n    {\n      \"b\": \"한\"\n    }\n  ]\n}");
}

TEST(ParseDocument, RejectsBadInputWithKoreanMessageNamingThePlace) {
  struct Case {
    const char* label;
    std::string text;
    const char* message;
  };
  const std::string huge_number = "[1" + std::string(1000000, '0') + "]";
  // One level past the limit is refused; the check after the loop shows that exactly MAX_DEPTH
  // levels still pass.
  const std::string too_deep = std::string(MAX_DEPTH + 1, '[') + std::string(MAX_DEPTH + 1, ']');
  // Places count from 1 and in characters. In the row with 한글 the stray brace is character 8 but
  // byte 12. Text that is cut short is reported one past its end, so 11 characters give place 12,
  // while a number that is too large is reported where it starts.
  const Case cases[] = {
      {"byte-order mark", "\xEF\xBB\xBF{}", "바이트 순서 표시(BOM)로 시작하는 파일은 읽을 수 없습니다. BOM 없는 UTF-8로 저장하세요."},
      {"invalid UTF-8", "{\n  \"a\": \"\xC3\x28\"}", "2번째 줄 9번째 글자에 UTF-8이 아닌 글자가 있습니다."},
      {"overlong UTF-8 outside a string", "{} \xC0\xAF", "1번째 줄 4번째 글자에 UTF-8이 아닌 글자가 있습니다."},
      {"columns count characters, not bytes", "{\"한글\": }", "1번째 줄 8번째 글자에서 JSON 형식이 깨졌습니다."},
      {"CRLF lines", "{\r\n  \"a\": 1,\r\n}", "3번째 줄 1번째 글자에서 JSON 형식이 깨졌습니다."},
      {"cut short", "{\"a\": [1, 2", "1번째 줄 12번째 글자에서 JSON 형식이 깨졌습니다."},
      {"bad escape", "[\"\\q\"]", "1번째 줄 4번째 글자에서 JSON 형식이 깨졌습니다."},
      {"number beyond a double", "[1,\n 1e400]", "2번째 줄 2번째 글자의 수가 너무 커서 읽을 수 없습니다."},
      {"a million digits", huge_number, "1번째 줄 2번째 글자의 수가 너무 커서 읽을 수 없습니다."},
      {"empty", " \n", "JSON 문서가 비어 있습니다."},
      {"too deep", too_deep, "문서가 너무 깊게 중첩되어 있습니다 (최대 512단계)."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    try {
      parse_document(c.text);
      // Reached only when nothing was thrown. It records a failure without ending the loop, so the
      // remaining rows still run.
      ADD_FAILURE() << "accepted";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
  EXPECT_NO_THROW(parse_document(std::string(MAX_DEPTH, '[') + std::string(MAX_DEPTH, ']')));
}

// Maps around the size from which they keep an index, and lists and maps
// nested in their members, read back whole and find every key.
TEST(ParseDocument, MapsOfEverySizeFindEveryKey) {
  for (int size : {0, 1, 7, 8, 9, 16, 17, 100}) {
    SCOPED_TRACE(size);
    std::string text = "{";
    for (int i = 0; i < size; ++i) {
      if (i > 0) text += ",";
      text += "\"k" + std::to_string(i) + "\":";
      // Every third value is a nested list, so that inner lists and maps are read while the outer
      // map is still growing.
      text += i % 3 == 0 ? R"([{"a": 1, "b": [{"c": 2}, {"d": {}}]}, []])" : std::to_string(i);
    }
    // From size 2 on, k1 is repeated at the end. It replaces the earlier value without adding a
    // member, so the size still holds. At size 1 there is no k1 yet, and a repeat would add one.
    text += size > 1 ? R"(,"k1":"last"})" : "}";
    const json read = parse_document(text);
    EXPECT_EQ(read, json::parse(text));
    EXPECT_EQ(read.size(), static_cast<std::size_t>(size));
    for (int i = 0; i < size; ++i) {
      const json& member = read.at("k" + std::to_string(i));
      if (i == 1) EXPECT_EQ(member, "last");
      else if (i % 3 == 0) EXPECT_EQ(member[0]["b"][1]["d"], json::object());
      else EXPECT_EQ(member, i);
    }
  }
}

TEST(ParseDocument, RepeatedKeyKeepsFirstPlaceAndLastValue) {
  const json document = parse_document(R"({"a": 1, "b": 2, "a": 3})");
  EXPECT_EQ(to_document_text(document), "{\n  \"a\": 3,\n  \"b\": 2\n}");
}

TEST(JsonMap, FindsEveryKeyThroughGrowthErasureAndCopy) {
  json map = json::object();
  for (int i = 0; i < 100; ++i) map["k" + std::to_string(i)] = i;
  map.erase("k0");
  map.erase("k50");
  map["k0"] = "again";
  const json copy = map;
  // The cast gives both pointers the type const json*, without which the list's type could not be
  // deduced.
  for (const json* m : {static_cast<const json*>(&map), &copy}) {
    // 100 keys less two erased plus k0 added again make 99. As a new key k0 goes to the end, which
    // leaves k1 first.
    EXPECT_EQ(m->size(), 99u);
    EXPECT_EQ(m->begin().key(), "k1");
    EXPECT_EQ(std::prev(m->end()).key(), "k0");
    EXPECT_FALSE(m->contains("k50"));
    for (int i = 1; i < 100; ++i) {
      if (i == 50) continue;
      EXPECT_EQ(m->at("k" + std::to_string(i)), i) << i;
    }
    EXPECT_EQ(m->at("k0"), "again");
  }
}

TEST(ReadingRules, SetFlagAndDenialFlag) {
  const json record = json::parse(R"({"t": true, "f": false, "zero": 0, "fzero": 0.0, "one": 1,
    "empty": "", "text": "x", "null": null, "list": [], "map": {}})");
  struct Case {
    const char* key;
    bool set;
    bool denied;
  };
  // Empty lists and maps count as set, unlike empty text, zero and null. Only a real false is a
  // denial.
  const Case cases[] = {
      {"t", true, false},     {"f", false, true},     {"zero", false, false}, {"fzero", false, false},
      {"one", true, false},   {"empty", false, false}, {"text", true, false},  {"null", false, false},
      {"list", true, false},  {"map", true, false},   {"absent", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(is_set(record, c.key), c.set);
    EXPECT_EQ(is_denied(record, c.key), c.denied);
    // A switch is on when its key is absent; a key that is present follows is_set, so null turns
    // it off.
    EXPECT_EQ(is_switch_on(record, c.key), c.set || std::string(c.key) == "absent");
  }
}

TEST(ReadingRules, IntegerReading) {
  struct Case {
    const char* label;
    json value;
    std::int64_t expected;
  };
  const Case cases[] = {
      {"integer", 7, 7},
      {"negative", -3, -3},
      {"fraction truncates", 3.9, 3},
      {"negative fraction truncates toward zero", -3.9, -3},
      {"text", "3", 3},
      {"text with blanks", " \t12 \n", 12},
      {"signed text", "-4", -4},
      {"plus sign", "+5", 5},
      {"true", true, 1},
      {"false", false, 0},
      {"smallest", "-9223372036854775808", INT64_MIN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(read_int(c.value), c.expected);
  }

  // A fraction is accepted as a number but not as text. The last three lie outside the signed
  // 64-bit range, one of them by exactly one.
  const json rejected[] = {nullptr, "", "3.0", "3a", "--3", "1 2", json::array(), json::object(),
                           1e30, "9223372036854775808", 18446744073709551615ULL};
  for (const json& value : rejected) {
    SCOPED_TRACE(value.dump());
    EXPECT_THROW(read_int(value), std::runtime_error);
  }

  const json rules = json::parse(R"({"maxConsecutive": "3"})");
  EXPECT_EQ(read_int(rules, "maxConsecutive", 99), 3);
  // The fallback applies to a key that is absent.
  EXPECT_EQ(read_int(rules, "maxDailyDiff", 99), 99);
}

// A message quotes at most QUOTED_CHARACTERS characters of the value, cut
// between characters, whatever the document holds.
TEST(ReadingRules, ErrorsQuoteValuesShort) {
  const auto message = [](auto&& read) {
    try {
      read();
    } catch (const std::runtime_error& e) {
      return std::string(e.what());
    }
    return std::string("no error");
  };
  const std::string long_text(100'000, 'x');
  // The limit of 40 counts the opening quote: quote, 가 and 38 x make 40, and the ellipsis follows.
  EXPECT_EQ(message([&] { read_int(json("가" + long_text)); }),
            "정수로 읽을 수 없는 값입니다: \"가" + std::string(38, 'x') + "…");
  EXPECT_EQ(message([&] { key_text(json::array({long_text})); }),
            "문서 형식 오류: 텍스트로 비교할 수 없는 값입니다: [\"" + std::string(38, 'x') + "…");
  EXPECT_EQ(quoted_value(json("가나")), "\"가나\"");
  // 38 characters and two quotes are exactly 40, so nothing is cut.
  EXPECT_EQ(quoted_value(json(std::string(38, 'x'))), "\"" + std::string(38, 'x') + "\"");
}

TEST(ReadingRules, KeyTextAndMembers) {
  EXPECT_EQ(key_text(2), "2");
  EXPECT_EQ(key_text("2-3"), "2-3");
  EXPECT_EQ(key_text(2.5), "2.5");
  // Null gives no key at all, whereas a list is an error.
  EXPECT_EQ(key_text(nullptr), std::nullopt);
  EXPECT_THROW(key_text(json::array()), std::runtime_error);

  const json doc = json::parse(R"({"config": {"rules": 3}, "teachers": [], "name": 5, "homeroom": "1-2"})");
  // An absent member reads as empty, but one of the wrong shape throws, and so does a container
  // that is not a map.
  EXPECT_TRUE(map_or_empty(doc, "classSubjects").empty());
  EXPECT_THROW(map_or_empty(doc["config"], "rules"), std::runtime_error);
  EXPECT_THROW(map_or_empty(json::array(), "config"), std::runtime_error);
  EXPECT_THROW(list_or_empty(doc, "config"), std::runtime_error);
  EXPECT_TRUE(list_or_empty(doc, "periods").empty());
  // find_text is milder: a member that is not text gives a null pointer and no exception.
  EXPECT_EQ(find_text(doc, "name"), nullptr);
  EXPECT_EQ(*find_text(doc, "homeroom"), "1-2");
}

}  // namespace
}  // namespace gamdok
