#pragma once
// The report's HTML fragments. Each appends to a growing text of CP1251 bytes; the texts they
// are given are CP1251 too and are escaped, so any picture or histogram name gives well-formed
// markup.

#include <string>
#include <string_view>
#include <vector>

// A table as the report shows it: the column widths in pixels and the cell texts (CP1251), row
// by row, the header row first.
struct HtmlTable {
    std::vector<int> columnWidths;
    std::vector<std::vector<std::string>> cells;
};

// &, <, >, " and ' as character references.
std::string HtmlEscape(std::string_view text);

// A file name beside the report (UTF-8) as a relative URL: every byte outside letters, digits
// and "-._~" percent-encoded, so the reference holds whatever the name holds.
std::string RelativeFileUrl(std::string_view utf8Name);

// The font tag with the size (never closed), the escaped text with "<br>" after every line feed
// (the line feed stays), then `breaks` times "<br>" and CR LF.
void AppendHtmlText(std::string& buffer, std::string_view text, int breaks, int fontSize);

// An image of width x height referred to by a relative URL, closing the cell and its row.
void AppendHtmlImageCell(std::string& buffer, std::string_view url, int width, int height);

// The first `rows` rows and `columns` columns of the table; each column gets its share of the
// widths of those columns, in whole percent. Border style 0 none, 1 a border, 2 a border with
// spaced cells.
void AppendGridHtmlTable(const HtmlTable& table, std::string& buffer, int tableWidth,
                         int borderStyle, int rows, int columns, int fontSize);
