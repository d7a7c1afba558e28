/*
 * Copies the head template, then appends the date, the picture, its name, the optional chart and
 * the histogram table as HTML fragments at font size 2, and ends with the tail template.
 */
#include "panels/report_text.h"

#include "platform/c_number.h"
#include "platform/text.h"

std::string BuildReportText(const ReportParts& p) {
    constexpr int kSize = 2;
    std::string text(p.head);
    const std::string date =
        platform::FormatC("Дата составления отчета:  \n%02d.%02d.%02d", p.day, p.month, p.year);
    AppendHtmlText(text, platform::Utf8ToCp1251(date), 1, kSize);
    AppendHtmlImageCell(text, p.picture.url, p.picture.width, p.picture.height);
    AppendHtmlText(text, {}, 1, kSize);
    AppendHtmlText(text, p.pictureName, 1, kSize);
    AppendHtmlText(text, {}, 1, kSize);
    if (p.chart) AppendHtmlImageCell(text, p.chart->url, p.chart->width, p.chart->height);
    AppendHtmlText(text, {}, 1, kSize);
    AppendHtmlText(text, {}, 1, kSize);
    AppendHtmlText(text, platform::Utf8ToCp1251("Таблица гистограмм"), 2, kSize);
    // The colour column stays on the page.
    AppendGridHtmlTable(p.table, text, 600, 1, static_cast<int>(p.table.cells.size()), 4, kSize);
    text += p.tail;
    return text;
}
