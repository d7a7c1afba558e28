// The report's HTML fragments and the whole document, byte for byte.
#include "panels/report_html.h"

#include <gtest/gtest.h>

#include "panels/report_text.h"
#include "platform/text.h"

namespace {

// The prefix written before every text and cell. Size 2 matches the font-size argument most of
// these calls pass.
const std::string kFont = "<FONT FACE='Arial Cyr, Arial, Helv DL'><BASEFONT SIZE=2>";

// Expected strings are built in cp1251, the bytes the report functions are given and return.
std::string Cp(const char* utf8) {
    return platform::Utf8ToCp1251(utf8);
}

TEST(ReportHtml, TextGetsItsFontBreaksAfterLineFeedsAndTrailingBreaks) {
    std::string out = "head";
    // The third argument is the number of <br> tags added after the text, the fourth the BASEFONT
    // size. Each line feed is kept and followed by a <br>.
    AppendHtmlText(out, "one\ntwo", 1, 2);
    EXPECT_EQ(out, "head" + kFont + "one\n<br>two<br>\r\n");
    out.clear();
    AppendHtmlText(out, "", 2, 3);
    EXPECT_EQ(out, "<FONT FACE='Arial Cyr, Arial, Helv DL'><BASEFONT SIZE=3><br><br>\r\n");
    out.clear();
    AppendHtmlText(out, "", 0, 2);
    EXPECT_EQ(out, kFont + "\r\n");
}

TEST(ReportHtml, EveryTextIsEscaped) {
    // All five markup characters are replaced, while cp1251 letters pass through unchanged.
    EXPECT_EQ(HtmlEscape("a<b>&\"c\"'d'"), "a&lt;b&gt;&amp;&quot;c&quot;&#39;d&#39;");
    EXPECT_EQ(HtmlEscape(Cp("снимок 1")), Cp("снимок 1"));
    std::string out;
    AppendHtmlText(out, "R&D <x>\n", 0, 2);
    EXPECT_EQ(out, kFont + "R&amp;D &lt;x&gt;\n<br>\r\n");
}

TEST(ReportHtml, ImageCellRefersToItsFileByAQuotedRelativeUrl) {
    std::string out;
    // The image line also closes the table cell and row around it.
    AppendHtmlImageCell(out, RelativeFileUrl("report_01.bmp"), 640, 480);
    EXPECT_EQ(out, "<P><IMG SRC=\"report_01.bmp\" WIDTH=640 HEIGHT=480></TD>\r\n</TR>\r\n");
    // Blanks, markup characters and non-ASCII letters are percent-encoded (UTF-8 bytes).
    EXPECT_EQ(RelativeFileUrl("a <b>&c\"_01.bmp"), "a%20%3Cb%3E%26c%22_01.bmp");
    EXPECT_EQ(RelativeFileUrl("отчет~1-2.bmp"), "%D0%BE%D1%82%D1%87%D0%B5%D1%82~1-2.bmp");
    EXPECT_EQ(RelativeFileUrl("100%.bmp"), "100%25.bmp");
}

HtmlTable StatisticsTable() {
    HtmlTable t;
    // The five widths sum to 265, but only the columns printed share the percentages.
    t.columnWidths = {30, 105, 50, 50, 30};
    t.cells = {{"N ", Cp("Тип Число"), Cp("М.О."), Cp("С.К.О."), Cp("Вид")},
               {"0*", Cp("ширина w  4"), "4.50", "3.20", ""}};
    return t;
}

TEST(ReportHtml, TableSharesOutTheWidthsOfItsColumnsInWholePercent) {
    std::string out;
    // Arguments after the output are table width 600, border style 1, 2 rows, 4 columns and font
    // size 2.
    AppendGridHtmlTable(StatisticsTable(), out, 600, 1, 2, 4, 2);
    std::string expected = "<TABLE BORDER CELLSPACING=0 CELLPADDING=7 WIDTH=600>\r\n";
    const char* rows[2][4] = {{"N ", "Тип Число", "М.О.", "С.К.О."},
                              {"0*", "ширина w  4", "4.50", "3.20"}};
    // The four printed widths sum to 30 + 105 + 50 + 50 = 235. Truncated percentages follow:
    // 30/235 gives 12, 105/235 gives 44, and 50/235 gives 21 twice, so the shares need not total
    // 100.
    const int shares[4] = {12, 44, 21, 21};
    for (const auto& row : rows) {
        for (int c = 0; c < 4; ++c) {
            expected += (c == 0 ? "<TR><TD WIDTH='" : "<TD WIDTH='") + std::to_string(shares[c]) +
                        "%' VALIGN='TOP'>\r\n";
            expected += kFont + Cp(row[c]) + "</TD>\r\n";
        }
        expected += "</TR>\r\n";
    }
    expected += "</TABLE>\r\n";
    EXPECT_EQ(out, expected);
}

TEST(ReportHtml, TableBorderStylesAndEscapedCells) {
    HtmlTable t;
    t.columnWidths = {10};
    t.cells = {{"<&>"}};
    // Style 0 leaves out BORDER, which leaves two spaces. Style 1 adds BORDER, and style 2 adds it
    // with CELLSPACING=1.
    const std::pair<int, const char*> styles[] = {
        {0, "<TABLE  CELLSPACING=0 CELLPADDING=7 WIDTH=50>\r\n"},
        {1, "<TABLE BORDER CELLSPACING=0 CELLPADDING=7 WIDTH=50>\r\n"},
        {2, "<TABLE BORDER CELLSPACING=1 CELLPADDING=7 WIDTH=50>\r\n"}};
    for (const auto& [style, head] : styles) {
        std::string out;
        AppendGridHtmlTable(t, out, 50, style, 1, 1, 4);
        EXPECT_EQ(out, std::string(head) +
                           "<TR><TD WIDTH='100%' VALIGN='TOP'>\r\n<FONT FACE='Arial Cyr, Arial, "
                           "Helv DL'><BASEFONT SIZE=4>&lt;&amp;&gt;</TD>\r\n</TR>\r\n</TABLE>\r\n");
    }
    // Rows and columns the table does not hold come out empty; widths of 0 give 0 %.
    std::string out;
    // An empty table asked for one row and one column still writes the cell. With no widths, the
    // share is 0 %.
    AppendGridHtmlTable(HtmlTable{}, out, 10, 0, 1, 1, 2);
    EXPECT_NE(out.find("<TR><TD WIDTH='0%' VALIGN='TOP'>\r\n" + kFont + "</TD>"),
              std::string::npos);
}

// Parts appear in this order: head, date, picture, blank line, escaped name, blank line, chart,
// two blank lines, table title, table, tail.
TEST(ReportText, DocumentInTheOrderOfItsParts) {
    ReportParts p;
    p.head = "HEAD\r\n";
    p.tail = "\r\n</BODY>\r\n</HTML>\r\n";
    p.day = 5;
    p.month = 3;
    p.year = 2026;
    const std::string name = Cp("проба <1> & 2");
    p.pictureName = name;
    p.picture = {"r_01.bmp", 66, 80};
    p.chart = ReportImage{"r_02.bmp", 524, 326};
    p.table = StatisticsTable();
    std::string expected = "HEAD\r\n";
    // The date is written day.month.year with zero padding: 5, 3, 2026 gives 05.03.2026.
    expected += kFont + Cp("Дата составления отчета:  \n<br>05.03.2026") + "<br>\r\n";
    expected += "<P><IMG SRC=\"r_01.bmp\" WIDTH=66 HEIGHT=80></TD>\r\n</TR>\r\n";
    expected += kFont + "<br>\r\n";
    expected += kFont + Cp("проба &lt;1&gt; &amp; 2") + "<br>\r\n";
    expected += kFont + "<br>\r\n";
    const std::string chartCell =
        "<P><IMG SRC=\"r_02.bmp\" WIDTH=524 HEIGHT=326></TD>\r\n</TR>\r\n";
    expected += chartCell;
    expected += kFont + "<br>\r\n" + kFont + "<br>\r\n";
    expected += kFont + Cp("Таблица гистограмм") + "<br><br>\r\n";
    std::string table;
    AppendGridHtmlTable(p.table, table, 600, 1, 2, 4, 2);
    expected += table + "\r\n</BODY>\r\n</HTML>\r\n";
    EXPECT_EQ(BuildReportText(p), expected);

    // Without a chart image of its own the report shows none.
    p.chart.reset();
    const std::string withoutChart = BuildReportText(p);
    EXPECT_EQ(withoutChart.find("r_02.bmp"), std::string::npos);
    const std::size_t at = expected.find(chartCell);
    EXPECT_EQ(withoutChart, expected.substr(0, at) + expected.substr(at + chartCell.size()));
}

TEST(ReportText, ALongTableGrowsTheTextAsNeeded) {
    ReportParts p;
    p.table.columnWidths = {30, 105, 50, 50, 30};
    // 30001 rows of five 20-character cells.
    p.table.cells.assign(30001, std::vector<std::string>(5, std::string(20, 'x')));
    const std::string text = BuildReportText(p);
    // Far beyond a fixed buffer of 1,024,000 bytes, every row there.
    EXPECT_GT(text.size(), 4'000'000u);
    std::size_t rows = 0;
    // Every <TR> is counted, one per row.
    for (std::size_t at = text.find("<TR>"); at != std::string::npos;
         at = text.find("<TR>", at + 1))
        ++rows;
    EXPECT_EQ(rows, 30001u);
    // The text ends with the table's closing tag, so no row was cut off.
    EXPECT_EQ(text.substr(text.size() - 10), "</TABLE>\r\n");
}

}  // namespace
