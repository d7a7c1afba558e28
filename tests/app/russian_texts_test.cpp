// The operator reads Russian: Qt's own dialogs and buttons are translated, every prompt and
// tooltip the program writes is Russian, except the few English ones its string table has and
// format names such as AVI, and so is every message of the catalogue (the camera window's, the
// AVI player's and the AVI writer's among them) and every one those windows show (naming the
// file where there is one).
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolBar>
#include <QWidget>
#include <span>
#include <string>
#include <type_traits>

#include "app_harness.h"
#include "picture/state/avi_writing_state.h"
#include "picture/state/global_state_fwd.h"
#include "platform/commands.h"
#include "platform/messages.h"
#include "video/camera_rig.h"
#include "video/file/avi_writer.h"
#include "video/file/avi_writing.h"
#include "video/video_file_window.h"

namespace {

// The program's own English names: the few words of its string table and format names.
constexpr const char* kOwnNames[] = {"Open", "Print", "About", "RGB",    "AVI", "X0",
                                     "Y0",   "*.bmp", "*.avi", "*.idfx", "P1",  "P2"};
// Besides those, the catalogue's reasons name formats, libraries, the fields and parameters they
// speak of, and sizes with the multiplication sign.
constexpr const char* kCatalogueNames[] = {
    "BMP", "HTML", "Image.dll", "Windows-1251", "FPS", "Qframe", " x ", "OS", "RLE", "GIF", "JPEG",
    "PNG", "TIFF", ".bmp",      "w, h",         "x1",  "x2",     "y1",  "y2", "S1",  "S2"};

// Latin letters left once the program's own English names are taken out.
bool HasLatinLetters(QString text, std::span<const char* const> moreNames = {}) {
    for (const char* own : moreNames) text.remove(QString::fromUtf8(own));
    for (const char* own : kOwnNames) text.remove(QString::fromUtf8(own));
    for (QChar c : text)
        if ((c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
            (c >= QLatin1Char('A') && c <= QLatin1Char('Z')))
            return true;
    return false;
}

// A message without the paths it names (a file's own name may have any letters).
QString WithoutPaths(const std::string& message) {
    return QString::fromStdString(message).remove(QRegularExpression(QStringLiteral("/[^\\s:]*")));
}

// Every message shown so far is Russian, and those that name a file name it on a line of its own.
void ExpectRussianMessages(const std::vector<std::string>& messages,
                           const std::vector<std::string>& paths) {
    for (const std::string& m : messages) {
        EXPECT_FALSE(HasLatinLetters(WithoutPaths(m))) << m;
        EXPECT_GE(QString::fromStdString(m).split('\n').size(), 2) << m;
    }
    for (const std::string& path : paths) {
        bool named = false;
        for (const std::string& m : messages)
            named = named || m.find("\n" + path + "\n") != std::string::npos;
        EXPECT_TRUE(named) << path;
    }
}

}  // namespace

TEST(RussianTexts, QtsOwnButtonsAndDialogsSpeakRussian) {
    AppHarness h;
    ASSERT_TRUE(h.Started());
    EXPECT_EQ(QLocale().language(), QLocale::Russian);
    QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Open |
                         QDialogButtonBox::Save);
    EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Отмена"));
    EXPECT_EQ(box.button(QDialogButtonBox::Open)->text(), QStringLiteral("Открыть"));
    EXPECT_EQ(box.button(QDialogButtonBox::Save)->text(), QStringLiteral("Сохранить"));
}

TEST(RussianTexts, EveryPromptAndTooltipOfTheMainWindowIsRussian) {
    AppHarness h;
    ASSERT_TRUE(h.Started());
    h.App().Recent().Add(QString::fromStdString((h.Folder() / "a.bmp").string()));
    h.Frame().RefreshRecentFiles();
    int checked = 0;
    for (QAction* a : h.Frame().findChildren<QAction*>()) {
        if (a->isSeparator() || a->statusTip().isEmpty()) continue;
        ++checked;
        EXPECT_FALSE(HasLatinLetters(a->statusTip())) << a->statusTip().toStdString();
    }
    for (QToolBar* bar : h.Frame().findChildren<QToolBar*>())
        for (QAction* a : bar->actions())
            if (!a->isSeparator()) {
                EXPECT_FALSE(HasLatinLetters(a->toolTip())) << a->toolTip().toStdString();
            }
    for (QWidget* w : h.Frame().findChildren<QWidget*>())
        if (!w->toolTip().isEmpty()) {
            EXPECT_FALSE(HasLatinLetters(w->toolTip())) << w->toolTip().toStdString();
        }
    EXPECT_GT(checked, 80);
}

namespace {

// A message about a file takes the path first and the reason second; the path is a type of its
// own, made only on purpose, so a call with the two texts swapped does not compile.
namespace msg = platform::msg;
static_assert(!std::is_convertible_v<std::string, msg::Path>);
static_assert(std::is_invocable_v<decltype(&msg::CannotSaveFile), msg::Path, std::string>);
static_assert(!std::is_invocable_v<decltype(&msg::CannotSaveFile), std::string, std::string>);
static_assert(!std::is_invocable_v<decltype(&msg::CannotSaveFile), std::string, msg::Path>);
static_assert(!std::is_invocable_v<decltype(&msg::BadFile), msg::OwnFile, std::string, msg::Path>);
static_assert(
    !std::is_invocable_v<decltype(&msg::FileMended), msg::OwnFile, std::string, msg::Path>);

}  // namespace

TEST(RussianTexts, EveryMessageOfTheCatalogueIsRussianAndNamesItsFileOnALineOfItsOwn) {
    const std::string path = "/home/operator/film.avi";
    const std::vector<std::string> messages = platform::msg::EveryMessage(path, 42);
    EXPECT_GT(messages.size(), 80u);
    for (const std::string& m : messages) {
        EXPECT_FALSE(m.empty());
        EXPECT_FALSE(HasLatinLetters(WithoutPaths(m), kCatalogueNames)) << m;
        // A path stands alone on its line.
        for (std::size_t at = m.find(path); at != std::string::npos; at = m.find(path, at + 1)) {
            const std::size_t end = at + path.size();
            EXPECT_TRUE(at == 0 || m[at - 1] == '\n') << m;
            EXPECT_TRUE(end == m.size() || m[end] == '\n') << m;
        }
    }
}

TEST(RussianTexts, TheCameraWindowsMessagesAreRussianAndNameTheFile) {
    setenv(camera::kTestCameraEnv, "1", 1);
    AppHarness h;
    ASSERT_TRUE(h.Started());
    h.Router().Send(platform::kCmdCameraConnect);
    auto* w = qobject_cast<CVideo*>(h.Frame().Camera().Window());
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(PickTestCamera(*w, QStringLiteral("320 x 240 x 16 bit YUY2 30 fps")));
    // The synthetic camera is listed under a Russian name.
    EXPECT_FALSE(HasLatinLetters(w->Combo(CVideo::kCtlDevices)->currentText()));
    w->OnConnect();
    w->OnStart();
    ASSERT_TRUE(WaitForFrame(*w));
    const std::string missing = (h.Folder() / "no-such-folder" / "1.avi").string();
    const std::string frame = (h.Folder() / "1.bmp").string();
    // A recording into a folder that is not there, with no name, with no compressor chosen.
    w->Edit(CVideo::kCtlFileName)->setText(QString::fromStdString(missing));
    w->OnStartRecording();
    w->Edit(CVideo::kCtlFileName)->setText(QString());
    w->OnStartRecording();
    w->Edit(CVideo::kCtlFileName)->setText(QStringLiteral("2.avi"));
    w->CompressBox()->click();
    w->Combo(CVideo::kCtlCompressors)->setCurrentIndex(-1);
    w->OnStartRecording();
    // A frame saved where a folder stands.
    std::filesystem::create_directory(frame);
    w->OnSaveFrame();
    ASSERT_EQ(h.Ui().messages.size(), 4u);
    ExpectRussianMessages(h.Ui().messages, {missing, frame});
}

TEST(RussianTexts, TheAviWritersAndThePlayersMessagesAreRussianAndNameTheFile) {
    AppHarness h;
    ASSERT_TRUE(h.Started());
    CGlobalState& g = h.G();
    CPicture0 pic;
    pic.nWidth = 40;
    pic.nHeight = 30;
    pic.nBpp = 24;
    pic.pBits.Allocate(static_cast<std::size_t>(pic.Stride(24) * 30));
    std::fill(pic.pBits.begin(), pic.pBits.end(), 0x40);
    // A file where a folder stands: found out before any compression is asked.
    const std::string taken = (h.Folder() / "taken.avi").string();
    std::filesystem::create_directory(taken);
    h.Ui().files.push_back(taken);
    BeginAviFile(g, pic);
    EXPECT_FALSE(g.pAviFile);
    // Frames of another size in a written file.
    SetAviCompressionChooser(
        [](std::int32_t, std::int32_t) { return std::optional<std::string>(""); });
    const std::string film = (h.Folder() / "film.avi").string();
    h.Ui().files.push_back(film);
    BeginAviFile(g, pic);
    ASSERT_TRUE(g.pAviFile);
    CPicture0 other;
    other.nWidth = 20;
    other.nHeight = 30;
    other.nBpp = 24;
    other.pBits.Allocate(static_cast<std::size_t>(other.Stride(24) * 30));
    AppendAviFrame(g, other, 0);
    AppendAviFrame(g, other, 1);
    AppendAviFrame(g, pic, 2);
    FinishAviFile(g);
    SetAviCompressionChooser({});
    // The player: a file that is no video, and a frame saved where a folder stands.
    const std::string notVideo = (h.Folder() / "text.avi").string();
    testing_support::WriteBytes(notVideo, std::vector<unsigned char>(4000, 'a'));
    h.Router().Send(platform::kCmdVideoFileWindow);
    auto* player = qobject_cast<CVideoFile*>(h.Frame().VideoPlayer().Window());
    ASSERT_NE(player, nullptr);
    h.Ui().files.push_back(film);
    player->OnOpenFile();
    h.Ui().files.push_back(notVideo);
    player->OnOpenFile();
    const std::string frame = (h.Folder() / "1.bmp").string();
    std::filesystem::create_directory(frame);
    player->OnSaveFrame();
    ASSERT_EQ(h.Ui().messages.size(), 5u);
    ExpectRussianMessages(h.Ui().messages, {taken, film, notVideo, frame});
}
