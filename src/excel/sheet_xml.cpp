#include "excel/sheet_xml.h"

#include <charconv>
#include <string_view>

#include "excel/cell_ref.h"
#include "excel/cell_text.h"

namespace gamdok::excel {

namespace {

std::string shortest_text(double x) {
  char buffer[32];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, x);
  return std::string(buffer, result.ptr);
}

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// XML's own escapes, and "_xHHHH_" for the control characters that XML 1.0
// cannot carry; a carriage return too, which a reader would turn into a line
// feed. Tabs and line feeds stay as they are.
void append_xml_text(std::string& out, std::string_view text) {
  static constexpr char HEX[] = "0123456789ABCDEF";
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    if (c == '&') {
      out += "&amp;";
    } else if (c == '<') {
      out += "&lt;";
    } else if (c == '>') {
      out += "&gt;";
    } else if (byte < 0x20 && c != '\t' && c != '\n') {
      out += "_x00";
      out += HEX[byte >> 4];
      out += HEX[byte & 0xF];
      out += '_';
    } else {
      out += c;
    }
  }
}

// Appends cell `cell` at reference `ref` in format `style` (its decimal text).
void append_cell(std::string& out, std::string_view ref, std::string_view style, const CellData& cell) {
  out.append("<c r=\"").append(ref).append("\" s=\"").append(style).append("\"");
  if (const auto* text = std::get_if<std::string>(&cell); text != nullptr && !text->empty()) {
    out.append(is_blank(text->front()) || is_blank(text->back()) ? " t=\"inlineStr\"><is><t xml:space=\"preserve\">"
                                                                 : " t=\"inlineStr\"><is><t>");
    append_xml_text(out, escape_cell_text(*text));
    out.append("</t></is></c>");
  } else if (const auto* number = std::get_if<double>(&cell)) {
    out.append("><v>").append(shortest_text(*number)).append("</v></c>");
  } else if (const auto* flag = std::get_if<bool>(&cell)) {
    out.append(*flag ? " t=\"b\"><v>1</v></c>" : " t=\"b\"><v>0</v></c>");
  } else {
    out.append("/>");
  }
}

}  // namespace

std::string columns_xml(const std::vector<double>& widths) {
  std::string xml = "<cols>";
  for (std::size_t first = 0; first < widths.size();) {
    std::size_t last = first;
    while (last + 1 < widths.size() && widths[last + 1] == widths[first]) ++last;
    xml += "<col min=\"" + std::to_string(first + 1) + "\" max=\"" + std::to_string(last + 1) + "\" width=\"" +
           shortest_text(widths[first]) + "\" customWidth=\"1\"/>";
    first = last + 1;
  }
  return xml + "</cols>";
}

void write_rows_xml(const Sheet& sheet, const CellStyles& styles, std::ostream& out) {
  const CellData empty;
  std::vector<std::string> letters;
  for (std::size_t c = 0; c < sheet.widths.size(); ++c) letters.push_back(column_letters(c + 1));
  const std::string header = std::to_string(styles.header);
  const std::string body = std::to_string(styles.body);
  std::string row_xml;
  std::string ref;
  for (std::size_t r = 0; r < sheet.rows.size(); ++r) {
    const auto& row = sheet.rows[r];
    const std::string number = std::to_string(r + 1);
    row_xml.assign("<row r=\"").append(number);
    if (r < sheet.heights.size()) row_xml.append("\" ht=\"").append(shortest_text(sheet.heights[r])).append("\" customHeight=\"1");
    row_xml.append("\">");
    for (std::size_t c = 0; c < letters.size(); ++c) {
      ref.assign(letters[c]).append(number);
      append_cell(row_xml, ref, r < sheet.look.header_rows ? header : body, c < row.size() ? row[c] : empty);
    }
    row_xml.append("</row>");
    out.write(row_xml.data(), static_cast<std::streamsize>(row_xml.size()));
  }
}

}  // namespace gamdok::excel
