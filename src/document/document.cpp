#include "document/document.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <utility>
#include <vector>

namespace gamdok {

namespace {

json make_empty_data() {
  json config = json::object();
  config["grades"] = json::array();
  config["classes"] = json::object();
  config["special"] = json::object();
  config["separated"] = json::object();
  config["hallways"] = json::object();
  config["subjects"] = json::array();
  config["examDates"] = json::array();
  config["rules"] = json::object();
  config["invigCounts"] = json::object();

  json data = json::object();
  data["config"] = std::move(config);
  data["teachers"] = json::array();
  data["periods"] = json::array();
  data["classSubjects"] = json::object();
  data["assignments"] = json::object();
  data["validation"] = json::object();
  return data;
}

const json& empty_of(json::value_t type) {
  static const json EMPTY_MAP = json::object();
  static const json EMPTY_LIST = json::array();
  return type == json::value_t::object ? EMPTY_MAP : EMPTY_LIST;
}

const json& member_of_type(const json& record, std::string_view key, json::value_t type) {
  if (!record.is_object()) {
    throw std::runtime_error("문서 형식 오류: '" + std::string(key) + "'을(를) 찾을 곳이 맵이 아닙니다.");
  }
  const json* value = find(record, key);
  if (value == nullptr) return empty_of(type);
  if (value->type() != type) {
    const char* expected = type == json::value_t::object ? "맵" : "목록";
    throw std::runtime_error("문서 형식 오류: '" + std::string(key) + "'이(가) " + expected + "이(가) 아닙니다.");
  }
  return *value;
}

[[noreturn]] void fail_int(const json& value) {
  throw std::runtime_error("정수로 읽을 수 없는 값입니다: " + quoted_value(value));
}

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::int64_t int_from_text(const std::string& text, const json& value) {
  std::string_view s = text;
  while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
  bool negative = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  // from_chars takes a leading minus itself, so the sign was taken off first
  // and a second sign ("--3") is refused below.
  std::uint64_t magnitude = 0;
  auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), magnitude);
  if (s.empty() || error != std::errc() || end != s.data() + s.size()) fail_int(value);
  constexpr auto MAX = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  if (magnitude > MAX + (negative ? 1 : 0)) fail_int(value);
  return negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
}

// Writes `value` in the document text form. Recursion is bounded by the
// nesting limit that parse_document enforces.
void write_value(const json& value, int indent, std::string& out) {
  auto newline = [&](int level) {
    out += '\n';
    out.append(static_cast<std::size_t>(level) * 2, ' ');
  };
  switch (value.type()) {
    case json::value_t::object: {
      if (value.empty()) {
        out += "{}";
        return;
      }
      out += '{';
      bool first = true;
      for (const auto& [key, member] : value.items()) {
        if (!first) out += ',';
        first = false;
        newline(indent + 1);
        out += json(key).dump();
        out += ": ";
        write_value(member, indent + 1, out);
      }
      newline(indent);
      out += '}';
      return;
    }
    case json::value_t::array: {
      if (value.empty()) {
        out += "[]";
        return;
      }
      out += '[';
      bool first = true;
      for (const auto& member : value) {
        if (!first) out += ',';
        first = false;
        newline(indent + 1);
        write_value(member, indent + 1, out);
      }
      newline(indent);
      out += ']';
      return;
    }
    case json::value_t::number_float:
      out += format_number(value.get<double>());
      return;
    default:
      out += value.dump();
      return;
  }
}

// Offset of the first byte that does not begin a well-formed UTF-8 character
// (no overlong forms, no surrogates, nothing above U+10FFFF), or the size of
// `text` when it is all well-formed.
std::size_t first_invalid_utf8(std::string_view text) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n) {
    auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x80) {
      ++i;
      continue;
    }
    std::size_t length;
    char32_t code;
    char32_t minimum;
    if ((byte & 0xE0) == 0xC0) {
      length = 2, code = byte & 0x1F, minimum = 0x80;
    } else if ((byte & 0xF0) == 0xE0) {
      length = 3, code = byte & 0x0F, minimum = 0x800;
    } else if ((byte & 0xF8) == 0xF0) {
      length = 4, code = byte & 0x07, minimum = 0x10000;
    } else {
      return i;
    }
    if (n - i < length) return i;
    for (std::size_t k = 1; k < length; ++k) {
      auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return i;
      code = (code << 6) | (next & 0x3F);
    }
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return i;
    i += length;
  }
  return n;
}

// "3번째 줄 27번째 글자": where the byte at `offset` stands, counting lines
// from the line breaks before it and characters from the line's start.
std::string place_of(std::string_view text, std::size_t offset) {
  offset = std::min(offset, text.size());
  std::size_t line = 1;
  std::size_t column = 1;
  for (std::size_t i = 0; i < offset; ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      ++column;
    }
  }
  return std::to_string(line) + "번째 줄 " + std::to_string(column) + "번째 글자";
}

// Builds the document from the parser's events, as nlohmann's own DOM
// builder does, but refuses nesting deeper than MAX_DEPTH as it goes and
// keeps where the text broke. The parser's own depth callback would cost a
// scan of the open container at every closing brace.
//
// A map's members wait on a stack until the map ends, and the map is made
// then, at its final size: its storage is allocated once and its index built
// once, where adding member by member would move them and rebuild the index
// again and again as the map grows. Lists take their members as they come.
class DocumentBuilder final : public nlohmann::json_sax<json> {
 public:
  explicit DocumentBuilder(json& root) : root_(root) {}

  bool null() override { return put(nullptr); }
  bool boolean(bool value) override { return put(value); }
  bool number_integer(number_integer_t value) override { return put(value); }
  bool number_unsigned(number_unsigned_t value) override { return put(value); }
  bool number_float(number_float_t value, const string_t&) override { return put(value); }
  bool string(string_t& value) override { return put(std::move(value)); }
  bool binary(binary_t& value) override { return put(std::move(value)); }

  bool start_object(std::size_t) override { return open(json::value_t::object); }
  bool start_array(std::size_t) override { return open(json::value_t::array); }
  bool end_object() override {
    const std::size_t first = open_.back().first_member;
    open_.pop_back();  // a map waits on `members_`
    json made(json::value_t::object);
    auto& members = made.get_ref<json::object_t&>();
    members.reserve(members_.size() - first);
    for (auto member = members_.begin() + static_cast<std::ptrdiff_t>(first); member != members_.end(); ++member) {
      // A key met twice keeps its first place and takes the last value.
      auto [at, added] = members.emplace(std::move(member->first), std::move(member->second));
      if (!added) at->second = std::move(member->second);
    }
    members_.resize(first);
    return put(std::move(made));
  }
  bool end_array() override {
    json made = std::move(open_.back().list);
    open_.pop_back();
    return put(std::move(made));
  }
  bool key(string_t& key) override {
    members_.emplace_back(std::move(key), nullptr);
    return true;
  }

  bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception& error) override {
    // The parser's position counts the bytes read, the offending one included.
    error_offset_ = position == 0 ? 0 : position - 1;
    // A number too large for a double (406) is reported after the whole
    // number was read: point at its first digit.
    number_overflow_ = error.id == 406;
    if (number_overflow_) error_offset_ = position >= token.size() ? position - token.size() : 0;
    return false;
  }

  // Throws the Korean message for the error the parser reported.
  [[noreturn]] void fail(std::string_view text) const {
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
      throw std::runtime_error("JSON 문서가 비어 있습니다.");
    }
    const std::string place = place_of(text, error_offset_);
    if (number_overflow_) throw std::runtime_error(place + "의 수가 너무 커서 읽을 수 없습니다.");
    throw std::runtime_error(place + "에서 JSON 형식이 깨졌습니다.");
  }

 private:
  // A container not yet closed: a list, filled as its members come, or a
  // map (a null `list`), whose members begin at `first_member` of `members_`.
  // The list is held here, not in its parent, since a parent map's members
  // move as the stack grows.
  struct Open {
    json list;
    std::size_t first_member;
  };

  // Places `value` in the innermost open container, or as the root.
  bool put(json&& value) {
    if (open_.empty()) {
      root_ = std::move(value);
    } else if (open_.back().list.is_array()) {
      open_.back().list.push_back(std::move(value));
    } else {
      members_.back().second = std::move(value);
    }
    return true;
  }

  bool open(json::value_t type) {
    if (open_.size() >= static_cast<std::size_t>(MAX_DEPTH)) {
      throw std::runtime_error("문서가 너무 깊게 중첩되어 있습니다 (최대 " + std::to_string(MAX_DEPTH) + "단계).");
    }
    open_.push_back({type == json::value_t::array ? json(type) : json(), members_.size()});
    return true;
  }

  json& root_;
  std::vector<Open> open_;  // innermost last
  std::vector<std::pair<std::string, json>> members_;  // members of the open maps, in order
  std::size_t error_offset_ = 0;
  bool number_overflow_ = false;
};

}  // namespace

const json EMPTY_DATA = make_empty_data();

const json* find(const json& record, std::string_view key) {
  if (!record.is_object()) return nullptr;
  auto it = record.find(key);
  return it == record.end() ? nullptr : &*it;
}

const json& map_or_empty(const json& record, std::string_view key) {
  return member_of_type(record, key, json::value_t::object);
}

const json& list_or_empty(const json& record, std::string_view key) {
  return member_of_type(record, key, json::value_t::array);
}

bool is_set(const json* value) {
  if (value == nullptr) return false;
  switch (value->type()) {
    case json::value_t::null:
      return false;
    case json::value_t::boolean:
      return value->get<bool>();
    case json::value_t::number_integer:
      return value->get<std::int64_t>() != 0;
    case json::value_t::number_unsigned:
      return value->get<std::uint64_t>() != 0;
    case json::value_t::number_float:
      return value->get<double>() != 0.0;
    case json::value_t::string:
      return !value->get_ref<const std::string&>().empty();
    default:
      return true;
  }
}

bool is_set(const json& record, std::string_view key) { return is_set(find(record, key)); }

bool is_switch_on(const json& rules, std::string_view key) {
  const json* value = find(rules, key);
  return value == nullptr || is_set(value);
}

bool is_denied(const json& record, std::string_view key) {
  const json* value = find(record, key);
  return value != nullptr && value->is_boolean() && !value->get<bool>();
}

std::int64_t read_int(const json& value) {
  switch (value.type()) {
    case json::value_t::boolean:
      return value.get<bool>() ? 1 : 0;
    case json::value_t::number_integer:
      return value.get<std::int64_t>();
    case json::value_t::number_unsigned:
      if (value.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        fail_int(value);
      }
      return static_cast<std::int64_t>(value.get<std::uint64_t>());
    case json::value_t::number_float: {
      double truncated = std::trunc(value.get<double>());
      // 2^63 is exactly representable; anything at or beyond it does not fit.
      if (!std::isfinite(truncated) || truncated >= 9223372036854775808.0 || truncated < -9223372036854775808.0) {
        fail_int(value);
      }
      return static_cast<std::int64_t>(truncated);
    }
    case json::value_t::string:
      return int_from_text(value.get_ref<const std::string&>(), value);
    default:
      fail_int(value);
  }
}

std::int64_t read_int(const json& record, std::string_view key, std::int64_t fallback) {
  const json* value = find(record, key);
  return value == nullptr ? fallback : read_int(*value);
}

std::optional<std::string> key_text(const json& value) {
  switch (value.type()) {
    case json::value_t::null:
      return std::nullopt;
    case json::value_t::string:
      return value.get<std::string>();
    case json::value_t::boolean:
      return value.get<bool>() ? "True" : "False";
    case json::value_t::number_float:
      return format_number(value.get<double>());
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
      return value.dump();
    default:
      throw std::runtime_error("문서 형식 오류: 텍스트로 비교할 수 없는 값입니다: " + quoted_value(value));
  }
}

std::string quoted_value(const json& value) {
  std::string text = value.dump(-1, ' ', false, json::error_handler_t::replace);
  std::size_t characters = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The replaced dump is valid UTF-8: count the bytes that begin a character.
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    if (characters++ == QUOTED_CHARACTERS) {
      text.resize(i);
      return text + "…";
    }
  }
  return text;
}

const std::string* find_text(const json& record, std::string_view key) {
  const json* value = find(record, key);
  return value != nullptr && value->is_string() ? &value->get_ref<const std::string&>() : nullptr;
}

const std::string* duty_label(const json& value) {
  if (!value.is_string()) return nullptr;
  const std::string& label = value.get_ref<const std::string&>();
  return label.empty() || label == "-" ? nullptr : &label;
}

std::string format_number(double x) {
  if (std::isnan(x)) return "NaN";
  if (std::isinf(x)) return x < 0 ? "-Infinity" : "Infinity";

  // The shortest round-trip digits in scientific form: [-]d[.ddd]e(+|-)XX.
  char buffer[64];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::scientific);
  (void)error;  // 64 characters always hold a double.
  std::string_view text(buffer, static_cast<std::size_t>(end - buffer));

  std::string out;
  if (text.front() == '-') {
    out += '-';
    text.remove_prefix(1);
  }
  std::size_t e = text.find('e');
  std::string digits(1, text[0]);
  if (e > 1) digits += text.substr(2, e - 2);
  bool negative_exponent = text[e + 1] == '-';
  int exponent = 0;
  std::from_chars(text.data() + e + 2, text.data() + text.size(), exponent);
  if (negative_exponent) exponent = -exponent;

  if (exponent >= -4 && exponent < 16) {
    if (exponent < 0) {
      out += "0.";
      out.append(static_cast<std::size_t>(-exponent - 1), '0');
      out += digits;
    } else if (digits.size() <= static_cast<std::size_t>(exponent) + 1) {
      out += digits;
      out.append(static_cast<std::size_t>(exponent) + 1 - digits.size(), '0');
      out += ".0";
    } else {
      out += digits.substr(0, static_cast<std::size_t>(exponent) + 1);
      out += '.';
      out += digits.substr(static_cast<std::size_t>(exponent) + 1);
    }
    return out;
  }
  out += digits[0];
  if (digits.size() > 1) {
    out += '.';
    out += digits.substr(1);
  }
  out += negative_exponent ? "e-" : "e+";
  int magnitude = negative_exponent ? -exponent : exponent;
  if (magnitude < 10) out += '0';
  out += std::to_string(magnitude);
  return out;
}

bool is_valid_utf8(std::string_view text) { return first_invalid_utf8(text) == text.size(); }

json parse_document(std::string_view text) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") {
    throw std::runtime_error("바이트 순서 표시(BOM)로 시작하는 파일은 읽을 수 없습니다. BOM 없는 UTF-8로 저장하세요.");
  }
  if (std::size_t bad = first_invalid_utf8(text); bad != text.size()) {
    throw std::runtime_error(place_of(text, bad) + "에 UTF-8이 아닌 글자가 있습니다.");
  }
  json document;
  DocumentBuilder builder(document);
  if (!json::sax_parse(text.data(), text.data() + text.size(), &builder)) builder.fail(text);
  return document;
}

std::string to_document_text(const json& document) {
  std::string out;
  try {
    write_value(document, 0, out);
  } catch (const json::type_error&) {
    throw std::runtime_error("UTF-8이 아닌 텍스트가 있어 문서를 쓸 수 없습니다.");
  }
  return out;
}

}  // namespace gamdok
