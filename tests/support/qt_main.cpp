// main() of the test programs that need a QApplication (offscreen).
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QSettings>
#include <QStandardPaths>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// The headless screens: the primary one larger than the main window, and a second one smaller,
// where the window has to be fitted.
constexpr char kScreens[] = R"({
  "windowFrameMargins": true,
  "screens": [
    {"name": "Big", "x": 0, "y": 0, "width": 1920, "height": 1200,
     "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
    {"name": "Small", "x": 1920, "y": 0, "width": 1024, "height": 768,
     "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}
  ]
})";

}  // namespace

int main(int argc, char** argv) {
    QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.isEmpty()) platform = "offscreen";
    std::filesystem::path screens;
    if (platform == "offscreen") {
        screens = std::filesystem::temp_directory_path() /
                  ("varnel-test-screens-" + std::to_string(::getpid()) + ".json");
        std::ofstream(screens) << kScreens;
        platform += ":configfile=" + QByteArray::fromStdString(screens.string());
    }
    qputenv("QT_QPA_PLATFORM", platform);
    // Settings go to a test location of this process, never to the operator's nor to a test
    // program running beside it (the suites run in parallel shards).
    QStandardPaths::setTestModeEnabled(true);
    const std::filesystem::path settings = std::filesystem::temp_directory_path() /
                                           ("varnel-test-settings-" + std::to_string(::getpid()));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QString::fromStdString(settings.string()));
    int result = 0;
    {
        QApplication app(argc, argv);
        QCoreApplication::setOrganizationName(QStringLiteral("Varnel Applications ver 1.0"));
        QCoreApplication::setApplicationName(QStringLiteral("Varnel"));
        ::testing::InitGoogleTest(&argc, argv);
        result = RUN_ALL_TESTS();
    }
    if (!screens.empty()) std::filesystem::remove(screens);
    std::error_code ignored;
    std::filesystem::remove_all(settings, ignored);
    return result;
}
