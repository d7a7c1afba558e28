// "Отчет ": the document and its two images written beside the chosen name, opened through
// the desktop; names that need escaping; a report without histograms; failures reported with
// path and reason, after which nothing is opened.
#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app_harness.h"
#include "panels/page3b.h"
#include "panels/param1.h"
#include "picture/global_state.h"
#include "platform/commands.h"
#include "platform/text.h"
#include "processing/object_list.h"

namespace fs = std::filesystem;

namespace {

// Reads the file as raw bytes in binary mode, so CR LF pairs and code page 1251 text reach the
// checks unchanged; a file that cannot be opened gives an empty string.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The report holds its Cyrillic text in code page 1251, so every Cyrillic search string is
// converted from the UTF-8 source literal before it is compared with the document bytes.
std::string Cp(const std::string& utf8) {
    return platform::Utf8ToCp1251(utf8);
}

// Each test starts with one 24-bit 66 x 50 picture named "a", the image functions window on tab 2,
// its statistics page kept in page, and four objects on that picture.
class StatisticsReport : public ::testing::Test {
  protected:
    void SetUp() override {
        h.AddPicture(24, 66, 50, "a");
        h.Router().Send(platform::kCmdImageFunctions);
        auto* w = qobject_cast<CParam1*>(h.Frame().ImageFunctions().Window());
        ASSERT_NE(w, nullptr);
        w->TabControl()->setCurrentIndex(2);
        page = w->Page3b();
        CPicture0& p = h.G().pPictures[0];
        EnsureObjectBlock(p);
        // Four objects 4 rows tall (y 5 to 9) with widths 2, 3, 3 and 10, so two of them share a
        // width; S1 and S2 are width times 4, e.g. 40 for the widest.
        for (int width : {2, 3, 3, 10}) {
            CObjRect r;
            r.x1 = 5;
            r.x2 = 5 + width;
            r.y1 = 5;
            r.y2 = 9;
            r.S1 = r.S2 = 4 * width;
            AppendObject(p, r);
        }
    }

    // Picks kind 1, types 4 intervals and builds the histogram; only tests that call this get a
    // chart image, the _02 file, in their report.
    void BuildHistogram() {
        page->KindRadio(1)->setChecked(true);
        page->IntervalsEdit()->setText(QStringLiteral("4"));
        page->Action(CPage3b::kCmdHistogram)->trigger();
    }

    // "Отчет " with the chooser answering the path (nothing: cancel).
    void Report(const std::optional<std::string>& path) {
        // The answer must be queued before the trigger, since the chooser is consulted while the
        // command runs.
        h.Ui().files.push_back(path);
        page->Action(CPage3b::kCmdReport)->trigger();
    }

    // The harness owns the running program; page is only a pointer into its window, set in SetUp.
    AppHarness h;
    CPage3b* page = nullptr;
};

TEST_F(StatisticsReport, ANamedReportWritesItsDocumentAndBothImagesAndOpensTheDocument) {
    BuildHistogram();
    const fs::path d = h.Folder();
    // before and after bracket the report, so the date check below accepts either UTC day if the
    // clock passes midnight while the report is written.
    const std::time_t before = std::time(nullptr);
    Report((d / "report").string());
    const std::time_t after = std::time(nullptr);
    // The streamed front() is only evaluated when the expectation fails, that is when the list is
    // not empty.
    EXPECT_TRUE(h.Ui().messages.empty()) << h.Ui().messages.front();

    // The chooser: the default name below the program folder, the filter, no extension.
    ASSERT_EQ(h.Ui().dialogs.size(), 1u);
    const platform::FileDialogSpec& spec = h.Ui().dialogs[0];
    EXPECT_EQ(spec.filter, CPage3b::kReportFilter);
    // The chosen name "report" has no extension and defaultExt is empty, yet the document appears
    // as report.doc, so the command adds .doc itself.
    EXPECT_EQ(spec.initialPath, platform::FixedUtf8(h.G().szProgramDir) + "/Doc/varnel1.doc");
    EXPECT_EQ(spec.defaultExt, "");
    EXPECT_TRUE(spec.overwritePrompt);

    // Images take the chosen name without extension plus _01 for the picture and _02 for the
    // chart, in the same folder.
    const QImage picture(QString::fromStdString((d / "report_01.bmp").string()));
    const QImage chart(QString::fromStdString((d / "report_02.bmp").string()));
    ASSERT_FALSE(picture.isNull());
    ASSERT_FALSE(chart.isNull());
    EXPECT_EQ(picture.size(), QSize(66, 50));  // the whole picture, width not rounded
    // The chart: the frame's size plus one, the width rounded down to a multiple of 4.
    const QRect area = page->ChartArea();
    // Worked example: a frame 302 x 200 gives (303 / 4) * 4 = 300 wide and 200 + 5 + 1 = 206 high.
    EXPECT_EQ(chart.size(), QSize((area.width() + 1) / 4 * 4, area.height() + 5 + 1));
    // Exactly one path is opened, the document, so neither image is handed to the desktop.
    ASSERT_EQ(h.Ui().opened, std::vector<std::string>{(d / "report.doc").string()});
    // The globals keep the chosen path without extension and its last component as the title.
    EXPECT_EQ(platform::FixedUtf8(h.G().szReportPath), (d / "report").string());
    EXPECT_EQ(platform::FixedUtf8(h.G().szReportTitle), "report");

    const std::string doc = ReadText(d / "report.doc");
    // rfind from position 0 can only match at the start, so this checks the document begins with
    // the HTML head; the next line checks it ends with the tail.
    EXPECT_EQ(doc.rfind(h.G().pszHtmlHead, 0), 0u);
    EXPECT_EQ(doc.substr(doc.size() - h.G().pszHtmlTail.size()), h.G().pszHtmlTail);
    // Each image at its own size, by its name beside the document.
    EXPECT_NE(doc.find("<P><IMG SRC=\"report_01.bmp\" WIDTH=66 HEIGHT=50></TD>"),
              std::string::npos);
    // The width and height in the chart's tag are taken from the bitmap read back, so the tag must
    // match the file actually written.
    EXPECT_NE(doc.find("<P><IMG SRC=\"report_02.bmp\" WIDTH=" + std::to_string(chart.width()) +
                       " HEIGHT=" + std::to_string(chart.height()) + "></TD>"),
              std::string::npos);
    // Today's date (UTC), the picture's name and the table without its colour column.
    bool dated = false;
    // Each of the two timestamps is tried; gmtime_r is the POSIX reentrant UTC conversion.
    for (std::time_t t : {before, after}) {
        std::tm utc{};
        gmtime_r(&t, &utc);
        char date[40];
        // Formatted as dd.mm.yyyy; tm_mon counts from 0 and tm_year from 1900, so tm_mon 0 prints
        // month 01.
        std::snprintf(date, sizeof date, "%02d.%02d.%04d", utc.tm_mday, utc.tm_mon + 1,
                      utc.tm_year + 1900);
        dated =
            dated || doc.find(Cp("Дата составления отчета:  \n<br>") + date) != std::string::npos;
    }
    EXPECT_TRUE(dated);
    // The picture name "a" set in SetUp, followed by a break tag and CR LF.
    EXPECT_NE(doc.find("SIZE=2>a<br>\r\n"), std::string::npos);
    EXPECT_NE(doc.find(Cp("Таблица гистограмм")), std::string::npos);
    EXPECT_NE(doc.find(Cp("ширина w  4</TD>")), std::string::npos);
    EXPECT_NE(doc.find("3.20</TD>\r\n</TR>"), std::string::npos);
    EXPECT_EQ(doc.find(Cp("Вид")), std::string::npos);
}

TEST_F(StatisticsReport, NamesWithMarkupCharactersAndBlanksStayWellFormed) {
    BuildHistogram();
    // The picture's fixed-size name gets markup characters and quotes, converted to code page 1251
    // first.
    platform::CopyFixed(h.G().pPictures[0].szName, Cp("проба <1> & \"2\"").c_str());
    // A folder whose name holds a blank and Cyrillic letters, created first because the command
    // does not make missing folders, as the failure test shows.
    const fs::path d = h.Folder() / "мой отчет";
    fs::create_directory(d);
    // The chosen name already ends in .doc; the images become "a <b> & c_01.bmp" and "a <b> &
    // c_02.bmp", so the suffix replaces the extension rather than following it.
    Report((d / "a <b> & c.doc").string());
    EXPECT_TRUE(h.Ui().messages.empty());
    EXPECT_TRUE(fs::exists(d / "a <b> & c_01.bmp"));
    EXPECT_TRUE(fs::exists(d / "a <b> & c_02.bmp"));
    const std::string doc = ReadText(d / "a <b> & c.doc");
    // On disk the names stay raw, while the SRC attribute percent-encodes the blank as %20, < as
    // %3C, > as %3E and & as %26.
    EXPECT_NE(doc.find("SRC=\"a%20%3Cb%3E%20%26%20c_01.bmp\""), std::string::npos);
    EXPECT_NE(doc.find("SRC=\"a%20%3Cb%3E%20%26%20c_02.bmp\""), std::string::npos);
    // The picture name in the text is escaped as HTML entities instead; the next check confirms
    // the raw "<1>" is absent everywhere.
    EXPECT_NE(doc.find(Cp("проба &lt;1&gt; &amp; &quot;2&quot;<br>")), std::string::npos);
    EXPECT_EQ(doc.find("<1>"), std::string::npos);
    ASSERT_EQ(h.Ui().opened.size(), 1u);
}

// No histogram is built here, so the report has only the picture image.
TEST_F(StatisticsReport, WithoutHistogramsNoChartIsShownNotEvenAStaleOne) {
    const fs::path d = h.Folder();
    // An earlier report's chart image is left alone and not referred to.
    testing_support::WriteBytes(d / "r_02.bmp", {1, 2, 3});
    Report((d / "r.doc").string());
    EXPECT_TRUE(h.Ui().messages.empty());
    const std::string doc = ReadText(d / "r.doc");
    // The picture image is still written and referenced at the picture's 66 x 50.
    EXPECT_NE(doc.find("SRC=\"r_01.bmp\" WIDTH=66 HEIGHT=50"), std::string::npos);
    EXPECT_EQ(doc.find("r_02.bmp"), std::string::npos);
    EXPECT_EQ(testing_support::ReadBytes(d / "r_02.bmp"), (std::vector<unsigned char>{1, 2, 3}));
    EXPECT_EQ(h.Ui().opened.size(), 1u);
}

TEST_F(StatisticsReport, FailedWritesAreReportedWithPathAndReasonAndOpenNothing) {
    BuildHistogram();
    const fs::path d = h.Folder();
    struct Case {
        std::string chosen;  // the chooser's answer
        std::string failed;  // the path the message names
        bool documentWritten;
    };
    fs::create_directory(d / "x_02.bmp");  // the chart image cannot replace a folder
    fs::create_directory(d / "y.doc");     // nor can the document
    // The cases fail at successive writes: a missing folder stops the picture image, the folder
    // x_02.bmp stops the chart after the picture, and the folder y.doc stops the document after
    // both images; in none of them is the document written.
    const Case cases[] = {
        {(d / "missing" / "m.doc").string(), (d / "missing" / "m_01.bmp").string(), false},
        {(d / "x.doc").string(), (d / "x_02.bmp").string(), false},
        {(d / "y.doc").string(), (d / "y.doc").string(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        // Messages and log are cleared each round so each case sees only its own entries.
        h.Ui().messages.clear();
        h.Ui().log.clear();
        Report(c.chosen);
        ASSERT_EQ(h.Ui().messages.size(), 1u);
        const std::string& text = h.Ui().messages[0];
        // The message must start with the header line, then the failing path on its own line.
        EXPECT_EQ(text.rfind("Не удается сохранить файл\n" + c.failed + "\n", 0), 0u) << text;
        // Strictly longer than that prefix, so a reason follows the path.
        EXPECT_GT(text.size(), ("Не удается сохранить файл\n" + c.failed + "\n").size());
        EXPECT_TRUE(h.Ui().opened.empty());
        // The wait cursor is gone before the message.
        EXPECT_EQ(h.Ui().log,
                  (std::vector<std::string>{"save: " + std::string(CPage3b::kReportFilter),
                                            "wait: on", "wait: off", "message: " + text}));
    }
    // The chart failure stopped before the document, so x.doc was never created.
    EXPECT_FALSE(fs::exists(d / "x.doc"));
    // The document's failed write leaves the folder in its place.
    EXPECT_TRUE(fs::is_directory(d / "y.doc"));

    // Written, but the desktop cannot open it: said so.
    h.Ui().messages.clear();
    h.Ui().log.clear();
    // The desktop stub now reports that opening failed.
    h.Ui().shellOpenResult = false;
    Report((d / "z").string());
    ASSERT_EQ(h.Ui().messages.size(), 1u);
    // Five entries: save, wait on, wait off, shell-open and the message, so the desktop is asked
    // only after the wait cursor is gone.
    ASSERT_EQ(h.Ui().log.size(), 5u);
    EXPECT_EQ(h.Ui().log[2], "wait: off");
    EXPECT_EQ(h.Ui().log[3], "shell-open: " + (d / "z.doc").string());
    EXPECT_EQ(h.Ui().messages[0],
              "Отчет записан, но показать его не удается: нет программы, которая открывает такие "
              "файлы, или она не запустилась. Файл отчета:\n" +
                  (d / "z.doc").string());
    // The failure to open does not remove the written document.
    EXPECT_TRUE(fs::is_regular_file(d / "z.doc"));
}

TEST_F(StatisticsReport, CancelOrNoPictureWritesNothing) {
    // A cancelled chooser writes and opens nothing.
    Report(std::nullopt);
    EXPECT_EQ(h.Ui().dialogs.size(), 1u);
    EXPECT_TRUE(h.Ui().opened.empty());
    // With no pictures left the command stops before the chooser, so the dialog count stays at one
    // and the queued path is never asked for.
    h.Doc().DeleteAllPictures();
    ASSERT_EQ(h.G().nPictures, 0);
    Report((h.Folder() / "n.doc").string());
    EXPECT_EQ(h.Ui().dialogs.size(), 1u);
    EXPECT_FALSE(fs::exists(h.Folder() / "n.doc"));
}

}  // namespace
