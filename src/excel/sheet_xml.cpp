/*
 * Streams one worksheet as XML into the part open in a ZipWriter. write_worksheet_xml sets the
 * order of the elements and calls the helpers for columns, rows, merges and page set-up; rows are
 * written one by one, so the XML of the whole sheet is never held at once. Positions are 0-based
 * in the Sheet and become 1-based as references are made.
 */
#include "excel/sheet_xml.h"

#include <charconv>
#include <string_view>
#include <vector>

#include "excel/cell_ref.h"
#include "excel/cell_text.h"

namespace gamdok::excel {

namespace {

std::string shortest_text(double x) {
  char buffer[32];
  // Without a precision, to_chars gives the fewest digits that read back as the same double, with
  // a point in any locale. The longest such text is 24 characters, so the buffer cannot run out.
  auto result = std::to_chars(buffer, buffer + sizeof buffer, x);
  return std::string(buffer, result.ptr);
}

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// XML's own escapes (quotes too, for attributes), and "_xHHHH_" for the
// control characters that XML 1.0 cannot carry; a carriage return too, which
// a reader would turn into a line feed. Tabs and line feeds stay as they are.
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
    } else if (c == '"') {
      out += "&quot;";
    } else if (byte < 0x20 && c != '\t' && c != '\n') {
      // The two hex digits follow a fixed "_x00", so a carriage return (0x0D) becomes "_x000D_".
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
    // Without xml:space="preserve" a reader may drop blanks at either end of the text. front() and
    // back() are valid because the condition above lets only non-empty text in.
    out.append(is_blank(text->front()) || is_blank(text->back()) ? " t=\"inlineStr\"><is><t xml:space=\"preserve\">"
                                                                 : " t=\"inlineStr\"><is><t>");
    // escape_cell_text has to run first: it then sees only the cell's own text, not the "_xHHHH_"
    // escapes that append_xml_text adds for control characters.
    append_xml_text(out, escape_cell_text(*text));
    out.append("</t></is></c>");
  } else if (const auto* number = std::get_if<double>(&cell)) {
    out.append("><v>").append(shortest_text(*number)).append("</v></c>");
  } else if (const auto* flag = std::get_if<bool>(&cell)) {
    out.append(*flag ? " t=\"b\"><v>1</v></c>" : " t=\"b\"><v>0</v></c>");
  } else {
    // Empty text lands here together with cells that have no value. The element is still written,
    // since it carries the style that gives the cell its border and format.
    out.append("/>");
  }
}

// The <cols> element of `widths`.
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

void write_rows_xml(const Sheet& sheet, const CellStyles& styles, ZipWriter& out) {
  const CellData empty;
  std::vector<std::string> letters;
  // The letters are worked out once, as every row uses the same ones.
  for (std::size_t c = 0; c < sheet.widths.size(); ++c) letters.push_back(column_letters(c + 1));
  const std::string header = std::to_string(styles.header);
  const std::string body = std::to_string(styles.body);
  std::string row_xml;
  std::string ref;
  for (std::size_t r = 0; r < sheet.rows.size(); ++r) {
    const auto& row = sheet.rows[r];
    const std::string number = std::to_string(r + 1);
    row_xml.assign("<row r=\"").append(number);
    // The row tag is built with its last quote left open, so this piece starts by closing r and
    // leaves customHeight open for the append below. Row 1 at height 20 gives <row r="1" ht="20"
    // customHeight="1">.
    if (r < sheet.heights.size()) row_xml.append("\" ht=\"").append(shortest_text(sheet.heights[r])).append("\" customHeight=\"1");
    row_xml.append("\">");
    for (std::size_t c = 0; c < letters.size(); ++c) {
      ref.assign(letters[c]).append(number);
      // A row shorter than the widths is filled up with empty cells; values past the last width
      // are not written.
      append_cell(row_xml, ref, r < sheet.look.header_rows ? header : body, c < row.size() ? row[c] : empty);
    }
    row_xml.append("</row>");
    out.write(row_xml);
  }
}

std::string merges_xml(const std::vector<Merge>& merges) {
  std::string xml = "<mergeCells count=\"" + std::to_string(merges.size()) + "\">";
  for (const Merge& m : merges) {
    // Rows 0 to 0 and columns 0 to 3 give "A1:D1".
    xml += "<mergeCell ref=\"" + cell_ref(m.first_row + 1, m.first_column + 1) + ":" +
           cell_ref(m.last_row + 1, m.last_column + 1) + "\"/>";
  }
  return xml + "</mergeCells>";
}

// A4 landscape, one page wide and as many long as it takes, centred.
std::string page_setup_xml(const PageSetup& setup) {
  std::string xml =
      "<printOptions horizontalCentered=\"1\"/>"
      "<pageMargins left=\"0.4\" right=\"0.4\" top=\"0.6\" bottom=\"0.4\" header=\"0.3\" footer=\"0.3\"/>"
      "<pageSetup paperSize=\"9\" fitToHeight=\"0\" orientation=\"landscape\"/>";
  // Header codes start with "&", so they must be escaped: "&L" is stored as "&amp;L".
  if (!setup.header.empty()) xml += "<headerFooter><oddHeader>" + xml_escaped(setup.header) + "</oddHeader></headerFooter>";
  return xml;
}

}  // namespace

std::string xml_escaped(std::string_view text) {
  std::string out;
  append_xml_text(out, text);
  return out;
}

// The worksheet schema fixes the order of these elements, so a new one must go in at its own
// place; merges, for instance, come after sheetData and before the page elements.
void write_worksheet_xml(const Sheet& sheet, const CellStyles& styles, bool selected, ZipWriter& out) {
  const bool has_cells = !sheet.rows.empty() && !sheet.widths.empty();
  out.write(
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
      "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
      "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">");
  // Makes the spreadsheet heed fitToHeight in page_setup_xml; without it the sheet prints by scale
  // instead.
  if (sheet.page_setup) out.write("<sheetPr><pageSetUpPr fitToPage=\"1\"/></sheetPr>");
  // Five rows by four widths give "A1:D5"; a sheet without rows or widths gives plain "A1".
  out.write("<dimension ref=\"A1" + (has_cells ? ":" + cell_ref(sheet.rows.size(), sheet.widths.size()) : "") + "\"/>");
  out.write(selected ? "<sheetViews><sheetView tabSelected=\"1\" workbookViewId=\"0\"/></sheetViews>"
                     : "<sheetViews><sheetView workbookViewId=\"0\"/></sheetViews>");
  out.write("<sheetFormatPr defaultRowHeight=\"15\"/>");
  // The schema wants at least one entry in <cols> and in <mergeCells>, so both are left out when
  // empty.
  if (!sheet.widths.empty()) out.write(columns_xml(sheet.widths));
  out.write("<sheetData>");
  write_rows_xml(sheet, styles, out);
  out.write("</sheetData>");
  if (!sheet.merges.empty()) out.write(merges_xml(sheet.merges));
  if (sheet.page_setup) {
    out.write(page_setup_xml(*sheet.page_setup));
  } else {
    out.write("<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" footer=\"0.3\"/>");
  }
  out.write("</worksheet>");
}

}  // namespace gamdok::excel
