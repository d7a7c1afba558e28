/*
 * Appends HTML pieces to a caller's std::string. Every text and URL goes through HtmlEscape, which
 * replaces the five markup characters and passes all other bytes unchanged, including those above
 * 127. RelativeFileUrl percent-encodes file names. The Append functions write text with a font
 * tag, an image cell or a grid table, and each of these ends with CR LF.
 */
#include "panels/report_html.h"

namespace {

constexpr std::string_view kCrLf = "\r\n";
constexpr std::string_view kFontTag = "<FONT FACE='Arial Cyr, Arial, Helv DL'><BASEFONT SIZE=";

// The size is written as decimal digits, so 2 ends the tag with "<BASEFONT SIZE=2>".
void AppendFont(std::string& buffer, int size) {
    buffer += kFontTag;
    buffer += std::to_string(size);
    buffer += '>';
}

}  // namespace

std::string HtmlEscape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string RelativeFileUrl(std::string_view utf8Name) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char ch : utf8Name) {
        // The byte is taken unsigned so that c >> 4 stays in 0..15 for bytes above 127; a space
        // (0x20) gives "%20".
        const auto c = static_cast<unsigned char>(ch);
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~';
        if (plain) {
            out += ch;
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

void AppendHtmlText(std::string& buffer, std::string_view text, int breaks, int fontSize) {
    AppendFont(buffer, fontSize);
    for (const char c : text) {
        // Escaping one byte at a time lets "<br>" go right after each line feed.
        const char one[1] = {c};
        buffer += HtmlEscape(std::string_view(one, 1));
        if (c == '\n') buffer += "<br>";
    }
    for (int i = 0; i < breaks; ++i) buffer += "<br>";
    buffer += kCrLf;
}

void AppendHtmlImageCell(std::string& buffer, std::string_view url, int width, int height) {
    buffer += "<P><IMG SRC=\"";
    buffer += HtmlEscape(url);
    buffer += "\" WIDTH=" + std::to_string(width) + " HEIGHT=" + std::to_string(height);
    // Closes a TD and a TR that this function never opened, so it must follow markup that opened
    // both.
    buffer += "></TD>";
    buffer += kCrLf;
    buffer += "</TR>";
    buffer += kCrLf;
}

void AppendGridHtmlTable(const HtmlTable& table, std::string& buffer, int tableWidth,
                         int borderStyle, int rows, int columns, int fontSize) {
    const int widthCount = static_cast<int>(table.columnWidths.size());
    auto widthOf = [&](int c) { return c < widthCount ? table.columnWidths[c] : 0; };
    float sum = 0;
    for (int c = 0; c < columns; ++c) sum += static_cast<float>(widthOf(c));

    static constexpr const char* kHeads[] = {"<TABLE  CELLSPACING=0", "<TABLE BORDER CELLSPACING=0",
                                             "<TABLE BORDER CELLSPACING=1"};
    // A style outside 0..2 falls back to 0, the table without a border.
    const int style = borderStyle >= 0 && borderStyle <= 2 ? borderStyle : 0;
    buffer += kHeads[style];
    buffer += " CELLPADDING=7 WIDTH=" + std::to_string(tableWidth) + ">";
    buffer += kCrLf;
    for (int r = 0; r < rows; ++r) {
        const std::vector<std::string>* row =
            r < static_cast<int>(table.cells.size()) ? &table.cells[r] : nullptr;
        for (int c = 0; c < columns; ++c) {
            // Shares are truncated percentages of the summed widths: widths 100, 200 and 100 give
            // 25, 50 and 25; when every width is 0, each share is 0.
            const float share = sum > 0 ? static_cast<float>(widthOf(c)) / sum * 100.0f : 0.0f;
            buffer += c == 0 ? "<TR><TD WIDTH='" : "<TD WIDTH='";
            buffer += std::to_string(static_cast<int>(share));
            buffer += "%' VALIGN='TOP'>";
            buffer += kCrLf;
            AppendFont(buffer, fontSize);
            // Rows past the cell data and cells past a row's end are left empty, so the grid
            // always has rows x columns cells.
            if (row && c < static_cast<int>(row->size())) buffer += HtmlEscape((*row)[c]);
            buffer += "</TD>";
            buffer += kCrLf;
        }
        buffer += "</TR>";
        buffer += kCrLf;
    }
    buffer += "</TABLE>";
    buffer += kCrLf;
}
