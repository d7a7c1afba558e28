#pragma once
// The report document: the page head template, the date, the picture's image and name, the
// chart's image, the statistics table and the page tail, as CP1251 bytes.

#include <optional>
#include <string>
#include <string_view>

#include "panels/report_html.h"

struct ReportImage {
    std::string url;  // relative to the report
    int width = 0;
    int height = 0;
};

struct ReportParts {
    std::string_view head;  // page head and tail templates (CP1251)
    std::string_view tail;
    int day = 0, month = 0, year = 0;
    std::string_view pictureName;  // CP1251
    ReportImage picture;
    std::optional<ReportImage> chart;  // none when this report wrote no chart image
    HtmlTable table;                   // the header row and one row per histogram
};

std::string BuildReportText(const ReportParts& parts);
