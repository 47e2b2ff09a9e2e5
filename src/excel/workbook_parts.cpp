/*
 * Builds the fixed and per-sheet XML of a workbook package as strings. The functions depend on
 * each other through numbering: sheet i is part sheet(i+1).xml, has relationship id rId(i+1) and
 * sheetId i+1, and the stylesheet takes the next free id. Content types, workbook and
 * relationships must therefore be made from the same sheets in the same order. The stylesheet also
 * hands out the format numbers that the cells of each sheet refer to.
 */
#include "excel/workbook_parts.h"

#include <cstdio>

#include "excel/cell_ref.h"

namespace gamdok::excel {

namespace {

constexpr std::string_view XML_DECLARATION = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
constexpr std::string_view RELATIONSHIPS = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// Number format 49 is the built-in text format "@".
constexpr int TEXT_FORMAT = 49;

// Type and target go into the attributes as they are, so neither may hold a character that needs
// escaping in XML. The callers here pass only constants and generated part names.
std::string relationship(std::size_t id, std::string_view type, const std::string& target) {
  return "<Relationship Id=\"rId" + std::to_string(id) + "\" Type=\"" + std::string(type) + "\" Target=\"" + target +
         "\"/>";
}

// `'name'!range`: the name quoted, its quotes doubled.
std::string sheet_range(const std::string& name, const std::string& range) {
  // A quote inside the name is written twice, so Q1's with $1:$2 becomes 'Q1''s'!$1:$2. XML
  // escaping is left to the caller.
  std::string quoted = "'";
  for (char c : name) quoted += c == '\'' ? std::string("''") : std::string(1, c);
  return quoted + "'!" + range;
}

// The sheet must have a page set-up, as it is dereferenced unchecked; workbook_xml skips sheets
// without one. With 2 columns and 1 row to repeat on sheet A the result is 'A'!$A:$B,'A'!$1:$1,
// and with neither it is empty.
std::string print_titles(const Sheet& sheet) {
  const PageSetup& setup = *sheet.page_setup;
  std::string ranges;
  if (setup.repeat_columns > 0) {
    ranges = sheet_range(sheet.name, "$A:$" + column_letters(setup.repeat_columns));
  }
  if (setup.repeat_rows > 0) {
    if (!ranges.empty()) ranges += ',';
    ranges += sheet_range(sheet.name, "$1:$" + std::to_string(setup.repeat_rows));
  }
  return ranges;
}

// The colour is written as eight hex digits with a fixed opaque alpha: 0x00AAFF gives "FF00AAFF".
// The mask drops bits above the low 24, so the text has exactly eight characters and fits the
// buffer with its NUL.
std::string argb(std::uint32_t rgb) {
  char text[9];
  std::snprintf(text, sizeof text, "FF%06X", static_cast<unsigned>(rgb & 0xFFFFFF));
  return text;
}

// Sheets whose looks match here share their cell formats. A new field of SheetLook that changes
// the stylesheet has to be compared here too, or sheets that differ in it would be given one
// sheet's format.
bool same_look(const SheetLook& a, const SheetLook& b) {
  return a.header_fill == b.header_fill && a.wrap == b.wrap && a.text_format == b.text_format;
}

}  // namespace

std::string worksheet_part(std::size_t index) { return "xl/worksheets/sheet" + std::to_string(index + 1) + ".xml"; }

std::string content_types_xml(std::size_t sheets) {
  std::string xml(XML_DECLARATION);
  xml +=
      "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
      "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
      "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
      "<Override PartName=\"/xl/styles.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
      "<Override PartName=\"/xl/workbook.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>";
  for (std::size_t i = 0; i < sheets; ++i) {
    xml += "<Override PartName=\"/" + worksheet_part(i) +
           "\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>";
  }
  return xml + "</Types>";
}

std::string package_relationships_xml() {
  return std::string(XML_DECLARATION) +
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" +
         relationship(1, std::string(RELATIONSHIPS) + "/officeDocument", "xl/workbook.xml") + "</Relationships>";
}

std::string workbook_relationships_xml(std::size_t sheets) {
  std::string xml(XML_DECLARATION);
  xml += "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
  for (std::size_t i = 0; i < sheets; ++i) {
    // Targets are relative to the folder of the workbook part, "xl/".
    xml += relationship(i + 1, std::string(RELATIONSHIPS) + "/worksheet", worksheet_part(i).substr(3));
  }
  // The stylesheet's id comes after those of the sheets, so that rId1 to rIdN stay free for the
  // ids that workbook_xml writes.
  xml += relationship(sheets + 1, std::string(RELATIONSHIPS) + "/styles", "styles.xml");
  return xml + "</Relationships>";
}

std::string workbook_xml(const std::vector<Sheet>& sheets) {
  std::string xml(XML_DECLARATION);
  xml += "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" xmlns:r=\"" +
         std::string(RELATIONSHIPS) + "\"><bookViews><workbookView/></bookViews><sheets>";
  // The defined names are gathered while the sheets are written, because their element has to
  // follow the closed sheet list.
  std::string names;
  for (std::size_t i = 0; i < sheets.size(); ++i) {
    const std::string id = std::to_string(i + 1);
    xml += "<sheet name=\"" + xml_escaped(sheets[i].name) + "\" sheetId=\"" + id + "\" r:id=\"rId" + id + "\"/>";
    if (!sheets[i].page_setup) continue;
    const std::string titles = print_titles(sheets[i]);
    if (titles.empty()) continue;
    // localSheetId counts sheets from 0, unlike sheetId and the relationship id, which count from
    // 1 here.
    names += "<definedName name=\"_xlnm.Print_Titles\" localSheetId=\"" + std::to_string(i) + "\">" +
             xml_escaped(titles) + "</definedName>";
  }
  xml += "</sheets>";
  if (!names.empty()) xml += "<definedNames>" + names + "</definedNames>";
  return xml + "</workbook>";
}

// Works in two passes: the first collects the distinct looks and gives each sheet its format
// numbers, the second writes fills and formats in the order of `looks`. The numbers are positions
// in cellXfs, so both passes must keep the same order. Earlier contents of `styles` are discarded,
// and afterwards styles[i] belongs to sheets[i].
std::string styles_xml(const std::vector<Sheet>& sheets, std::vector<CellStyles>& styles) {
  std::vector<SheetLook> looks;
  styles.clear();
  for (const Sheet& sheet : sheets) {
    std::size_t look = 0;
    while (look < looks.size() && !same_look(looks[look], sheet.look)) ++look;
    if (look == looks.size()) looks.push_back(sheet.look);
    // Format 0 is the workbook's default; each look has a header and a body format.
    const auto header = static_cast<std::int32_t>(1 + 2 * look);
    // With looks A, B, A the sheets get formats 1 and 2, then 3 and 4, then 1 and 2 again.
    styles.push_back({header, header + 1});
  }

  std::string xml(XML_DECLARATION);
  // Fills 0 and 1 are the two that spreadsheets reserve, none and gray125. The looks' own fills
  // come after them, so look i has fill 2 + i, and the count is 2 plus the number of looks.
  xml +=
      "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
      "<fonts count=\"2\"><font><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/></font>"
      "<font><b/><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/></font></fonts>"
      "<fills count=\"" + std::to_string(2 + looks.size()) + "\">"
      "<fill><patternFill patternType=\"none\"/></fill><fill><patternFill patternType=\"gray125\"/></fill>";
  for (const SheetLook& look : looks) {
    const std::string colour = argb(look.header_fill);
    xml += "<fill><patternFill patternType=\"solid\"><fgColor rgb=\"" + colour + "\"/><bgColor rgb=\"" + colour +
           "\"/></patternFill></fill>";
  }
  // Border 0 is empty and border 1 is thin on all four sides. Format 0 is written ahead of the
  // loop, so two looks make a cellXfs count of 5.
  xml +=
      "</fills><borders count=\"2\"><border><left/><right/><top/><bottom/><diagonal/></border>"
      "<border><left style=\"thin\"><color auto=\"1\"/></left><right style=\"thin\"><color auto=\"1\"/></right>"
      "<top style=\"thin\"><color auto=\"1\"/></top><bottom style=\"thin\"><color auto=\"1\"/></bottom>"
      "<diagonal/></border></borders>"
      "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
      "<cellXfs count=\"" + std::to_string(1 + 2 * looks.size()) + "\">"
      "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>";
  for (std::size_t i = 0; i < looks.size(); ++i) {
    const std::string format = std::to_string(looks[i].text_format ? TEXT_FORMAT : 0);
    const std::string alignment = looks[i].wrap
                                      ? "<alignment horizontal=\"center\" vertical=\"center\" wrapText=\"1\"/></xf>"
                                      : "<alignment horizontal=\"center\" vertical=\"center\"/></xf>";
    // This piece ends with the ">" that closes the opening xf tag, and `alignment` ends with
    // </xf>, so the two have to come last and in this order.
    const std::string applied = std::string(looks[i].text_format ? " applyNumberFormat=\"1\"" : "") +
                                " applyBorder=\"1\" applyAlignment=\"1\">";
    // The header format must be written before the body format, since the first pass numbered the
    // body as header + 1. The header takes the bold font 1 and the look's fill; the body keeps
    // font 0 and fill 0.
    xml += "<xf numFmtId=\"" + format + "\" fontId=\"1\" fillId=\"" + std::to_string(2 + i) +
           "\" borderId=\"1\" xfId=\"0\" applyFont=\"1\" applyFill=\"1\"" + applied + alignment;
    xml += "<xf numFmtId=\"" + format + "\" fontId=\"0\" fillId=\"0\" borderId=\"1\" xfId=\"0\"" + applied + alignment;
  }
  return xml +
         "</cellXfs><cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
         "</styleSheet>";
}

}  // namespace gamdok::excel
