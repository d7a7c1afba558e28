// "Отчет ": the picture and the chart written as images beside the chosen document, and the
// HTML text with the date, both images, the picture's name and the statistics table, opened
// by the desktop afterwards. A step that fails is reported with its path and reason; what
// was written before it stays, the document is not written and nothing is opened.
#include <algorithm>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>

#include "panels/calib_grid.h"
#include "panels/page3b.h"
#include "panels/report_text.h"
#include "picture/global_state.h"
#include "platform/binio.h"
#include "platform/messages.h"
#include "platform/text.h"
#include "platform/ui_services.h"

namespace {

void TellSaveFailure(const std::string& path, const std::string& reason) {
    platform::Warn(platform::msg::CannotSaveFile(platform::msg::Path(path), reason),
                   platform::MsgIcon::Error);
}

// The table's cells as the report shows them (CP1251).
HtmlTable ReportTable(const CalibGrid& grid, const std::vector<int>& widths, int rows) {
    HtmlTable table;
    table.columnWidths = widths;
    for (int r = 0; r < rows; ++r) {
        std::vector<std::string> cells;
        for (int c = 0; c < grid.columnCount(); ++c)
            cells.push_back(platform::Utf8ToCp1251(grid.Text(r, c).toStdString()));
        table.cells.push_back(std::move(cells));
    }
    return table;
}

}  // namespace

void CPage3b::OnReport() {
    CPicture0* pic = CurrentPicture();
    if (!pic) return;
    platform::FileDialogSpec spec;
    spec.filter = kReportFilter;
    spec.initialPath = platform::FixedUtf8(g_.szProgramDir) + "/Doc/varnel1.doc";
    spec.overwritePrompt = true;
    const std::optional<std::string> chosen = platform::Ui().ChooseSaveFile(spec);
    if (!chosen) return;

    const std::filesystem::path chosenPath(*chosen);
    const std::filesystem::path folder = chosenPath.parent_path();
    const std::string title = chosenPath.stem().string();
    platform::SetFixedUtf8(g_.szReportPath, *chosen);
    platform::SetFixedUtf8(g_.szReportTitle, title);
    const std::string document = platform::WithExtension(*chosen, ".doc");

    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);

    // The files are written under the wait cursor; a failure is told, with its path, once the
    // cursor is gone.
    struct Failure {
        std::string path, reason;
    };
    const auto write = [&]() -> std::optional<Failure> {
        const platform::WaitCursor wait;
        // The images are named after the document and referred to by those names alone.
        const std::string name1 = title + "_01.bmp";
        const std::string image1 = (folder / name1).string();
        platform::SetFixedUtf8(g_.szReportImage1, image1);
        const platform::Status st1 =
            export_ ? export_(g_, image1) : platform::CodecFail(platform::CodecCode::kNoLibrary);
        if (!st1.Ok()) return Failure{image1, platform::CodecStatusText(st1)};
        ReportParts parts;
        parts.picture = {RelativeFileUrl(name1), g_.nReportImageWidth, g_.nReportImageHeight};

        const std::string name2 = title + "_02.bmp";
        const std::string image2 = (folder / name2).string();
        platform::SetFixedUtf8(g_.szReportImage2, image2);
        platform::Status st2;
        if (SaveChartImage(g_, image2, &st2))
            parts.chart =
                ReportImage{RelativeFileUrl(name2), g_.nReportImageWidth, g_.nReportImageHeight};
        else if (!st2.Ok())
            return Failure{image2, platform::CodecStatusText(st2)};

        FillStatisticsTable(g_);
        parts.head = g_.pszHtmlHead;
        parts.tail = g_.pszHtmlTail;
        parts.day = utc.tm_mday;
        parts.month = utc.tm_mon + 1;
        parts.year = utc.tm_year + 1900;
        parts.pictureName = platform::FixedView(pic->szName);
        parts.table = ReportTable(*grid_, ColumnWidths(), std::max(g_.nGists2, 0) + 1);
        const std::string text = BuildReportText(parts);
        const platform::Status written = platform::WriteFileAtomic(
            document, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
        if (!written) return Failure{document, written.message};
        return std::nullopt;
    };
    if (const std::optional<Failure> failed = write())
        return TellSaveFailure(failed->path, failed->reason);

    // The desktop shows the document; the operator is told whenever it cannot.
    platform::Ui().ShellOpen(document, platform::msg::ReportNotShown(document));
}
