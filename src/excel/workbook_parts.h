// The parts of a workbook package around its worksheets: the content types,
// the relationships, the workbook with its sheets and print titles, and the
// stylesheet of the sheets' cell formats.
#pragma once

#include <string>
#include <vector>

#include "excel/sheet.h"
#include "excel/sheet_xml.h"

namespace gamdok::excel {

// The part name of the 0-based sheet `index`: "xl/worksheets/sheet1.xml"...
std::string worksheet_part(std::size_t index);

std::string content_types_xml(std::size_t sheets);
std::string package_relationships_xml();
std::string workbook_relationships_xml(std::size_t sheets);

// The workbook: `sheets` by name, the first active, and the rows and columns
// that each sheet with a page set-up prints on every page.
std::string workbook_xml(const std::vector<Sheet>& sheets);

// The stylesheet of `sheets`: for each distinct look, a header and a body
// cell format (a thin border all round, centred, the look's wrap and number
// format; the header bold on its solid fill). Returns the stylesheet and, in
// `styles`, the formats of each sheet.
std::string styles_xml(const std::vector<Sheet>& sheets, std::vector<CellStyles>& styles);

}  // namespace gamdok::excel
