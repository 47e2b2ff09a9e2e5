/*
 * Works out which cell formats show a number as a date or time. One parse collects the custom
 * format codes and the number format id of each cell format; the two are matched only afterwards,
 * so their order in the part does not matter. The result is indexed by position within <cellXfs>.
 */
#include "excel/styles.h"

#include <charconv>
#include <string>
#include <unordered_map>

#include "excel/xml_stream.h"

namespace gamdok::excel {

namespace {

bool is_builtin_date_format(int id) {
  return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58);
}

int format_id(const char* text) {
  // A missing or non-numeric id stays -1, which lies in no built-in date range.
  int id = -1;
  if (text != nullptr) std::from_chars(text, text + std::char_traits<char>::length(text), id);
  return id;
}

// Collects the custom formats and the number format of every cell format.
class StylesHandler : public XmlHandler {
 public:
  void start(std::string_view name, const XmlAttributes& attributes) override {
    if (name == "numFmt") {
      const char* code = attributes.find("formatCode");
      if (code != nullptr) custom_[format_id(attributes.find("numFmtId"))] = code;
    } else if (name == "cellXfs") {
      // <xf> also occurs under <cellStyleXfs>; counting those would shift every index in the
      // result.
      in_cell_formats_ = true;
    } else if (name == "xf" && in_cell_formats_) {
      cell_formats_.push_back(format_id(attributes.find("numFmtId")));
    }
  }
  void end(std::string_view name) override {
    if (name == "cellXfs") in_cell_formats_ = false;
  }
  void text(std::string_view) override {}

  std::vector<bool> date_styles() const {
    std::vector<bool> dates;
    dates.reserve(cell_formats_.size());
    for (int id : cell_formats_) {
      auto custom = custom_.find(id);
      // A custom code wins even where its id falls in a built-in date range.
      dates.push_back(custom != custom_.end() ? is_date_format(custom->second) : is_builtin_date_format(id));
    }
    return dates;
  }

 private:
  std::unordered_map<int, std::string> custom_;
  std::vector<int> cell_formats_;
  bool in_cell_formats_ = false;
};

}  // namespace

bool is_date_format(std::string_view code) {
  for (std::size_t at = 0; at < code.size(); ++at) {
    char c = code[at];
    switch (c) {
      case ';':
        // Only the first section counts, so "0;d" is not a date format.
        return false;
      case '"': {
        std::size_t close = code.find('"', at + 1);
        if (close == std::string_view::npos) return false;
        // Jumps to the closing quote, so the d in 0"d" is not read as a day.
        at = close;
        break;
      }
      case '\\':
      case '_':
      case '*':
        ++at;  // the next character is shown, padded or repeated, never read as a code
        break;
      case '[': {
        std::size_t close = code.find(']', at + 1);
        if (close == std::string_view::npos) return false;
        std::string_view inside = code.substr(at + 1, close - at - 1);
        // Elapsed time such as "[h]" or "[mm]" holds nothing but these letters. "[Red]" fails on
        // its R and is skipped whole, so its d does not count.
        if (!inside.empty() && inside.find_first_not_of("hHmMsS") == std::string_view::npos) return true;
        at = close;
        break;
      }
      default:
        if (std::string_view("dmyhsDMYHS").find(c) != std::string_view::npos) return true;
    }
  }
  return false;
}

std::vector<bool> read_date_styles(ZipPackage& package, std::string_view name) {
  StylesHandler handler;
  parse_part(package, name, handler);
  return handler.date_styles();
}

}  // namespace gamdok::excel
