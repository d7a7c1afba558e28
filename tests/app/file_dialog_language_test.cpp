// The dialogs the program opens speak Russian: the file dialogs' words, type column, and the
// sizes and dates of their list in the Russian locale, whatever the system's locale is; and the
// buttons of every message box.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <QTreeView>
#include <filesystem>
#include <functional>

#include "app_harness.h"
#include "platform/qt/qt_ui_services.h"

namespace {

namespace fs = std::filesystem;

// Only ASCII a–z and A–Z count; Cyrillic, digits and punctuation pass.
bool HasLatinLetters(const QString& text) {
    for (QChar c : text)
        if ((c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
            (c >= QLatin1Char('A') && c <= QLatin1Char('Z')))
            return true;
    return false;
}

// Runs `look` on the file dialog a chooser opens, once its list shows `name`, then cancels it.
void LookAtDialog(const std::function<void()>& choose, const QString& name,
                  const std::function<void(QFileDialog&, QTreeView&, const QModelIndex&)>& look) {
    // choose() blocks inside the modal dialog's event loop; the 10 ms poll runs within that loop
    // and waits until the dialog's tree view has a model holding a row named `name`, because the
    // list is filled only after the dialog shows.
    bool looked = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dlg) return;
        auto* tree = dlg->findChild<QTreeView*>(QStringLiteral("treeView"));
        if (!tree || !tree->model()) return;
        const QModelIndex root = tree->rootIndex();
        for (int r = 0; r < tree->model()->rowCount(root); ++r) {
            const QModelIndex row = tree->model()->index(r, 0, root);
            if (row.data().toString() != name) continue;
            look(*dlg, *tree, row);
            looked = true;
            // Rejecting the dialog ends its loop, which lets choose() return and the check on
            // `looked` run.
            dlg->reject();
            return;
        }
    });
    poll.start(10);
    // After 10 seconds any modal widget is closed, so a dialog whose list never shows the name
    // ends the test with `looked` still false instead of hanging.
    QTimer::singleShot(10000, [] {
        if (QWidget* w = QApplication::activeModalWidget()) w->close();
    });
    choose();
    EXPECT_TRUE(looked) << name.toStdString();
}

class FileDialogLanguage : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(h.Started());
        // The Cyrillic folder and the 300 by 200 BMP are the rows the tests wait for in the list.
        fs::create_directory(h.Folder() / "снимки");
        QImage img(300, 200, QImage::Format_RGB888);
        img.fill(Qt::gray);
        ASSERT_TRUE(img.save(QString::fromStdString((h.Folder() / "a.bmp").string()), "BMP"));
    }

    // Every text of the dialog's labels, buttons and list header; not the file names and the
    // program's own filter names.
    static void ExpectRussianWords(QFileDialog& dlg, QTreeView& tree) {
        // Only visible labels and buttons are checked; hidden ones are skipped.
        for (QLabel* l : dlg.findChildren<QLabel*>())
            if (l->isVisible()) {
                EXPECT_FALSE(HasLatinLetters(l->text())) << l->text().toStdString();
            }
        for (QAbstractButton* b : dlg.findChildren<QAbstractButton*>())
            if (b->isVisible()) {
                EXPECT_FALSE(HasLatinLetters(b->text())) << b->text().toStdString();
                EXPECT_FALSE(HasLatinLetters(b->toolTip())) << b->toolTip().toStdString();
            }
        // Every header column of the list must be free of Latin letters too.
        for (int c = 0; c < tree.header()->count(); ++c) {
            const QString head = tree.model()->headerData(c, Qt::Horizontal).toString();
            EXPECT_FALSE(HasLatinLetters(head)) << head.toStdString();
        }
    }

    // The same row's cell in another column; the tests read size from column 1, type from 2 and
    // date from 3.
    static QString Cell(const QModelIndex& row, int column) {
        return row.sibling(row.row(), column).data().toString();
    }

    AppHarness h;
    platform::QtUiServices ui;
};

TEST_F(FileDialogLanguage, TheOpenDialogsListIsRussian) {
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    // The folder's time is read before the dialog opens, and the expected date is formatted with a
    // fixed Russian locale so the result does not depend on the system's locale.
    const QDateTime folderTime =
        QFileInfo(QString::fromStdString((h.Folder() / "снимки").string())).lastModified();
    platform::FileDialogSpec spec;
    // The filter lists description and pattern pairs separated by '|' and ends with "||".
    spec.filter = "BMP Files (*.bmp)|*.bmp|All Files (*.*)|*.*||";
    spec.initialPath = h.Folder().string();
    LookAtDialog([&] { ui.ChooseOpenFile(spec); }, QStringLiteral("снимки"),
                 [&](QFileDialog& dlg, QTreeView& tree, const QModelIndex& row) {
                     EXPECT_EQ(Cell(row, 2), QStringLiteral("Папка"));
                     EXPECT_EQ(Cell(row, 3), russian.toString(folderTime, QLocale::ShortFormat));
                     EXPECT_FALSE(HasLatinLetters(Cell(row, 3))) << Cell(row, 3).toStdString();
                     ExpectRussianWords(dlg, tree);
                 });
    LookAtDialog([&] { ui.ChooseOpenFile(spec); }, QStringLiteral("a.bmp"),
                 [&](QFileDialog&, QTreeView&, const QModelIndex& row) {
                     // 300 × 3 = 900 bytes per row is already a multiple of 4, so the BMP holds
                     // 180000 pixel bytes plus a 54-byte header, 180054 in all, shown with two
                     // decimals in 1024-based units.
                     EXPECT_EQ(Cell(row, 1),
                               russian.formattedDataSize(300 * 200 * 3 + 54, 2,
                                                         QLocale::DataSizeTraditionalFormat));
                     EXPECT_FALSE(HasLatinLetters(Cell(row, 1))) << Cell(row, 1).toStdString();
                 });
}

TEST_F(FileDialogLanguage, TheSaveDialogIsRussian) {
    platform::FileDialogSpec spec;
    spec.filter = "BMP Files (*.bmp)|*.bmp||";
    spec.initialPath = h.Folder().string();
    LookAtDialog([&] { ui.ChooseSaveFile(spec); }, QStringLiteral("снимки"),
                 [&](QFileDialog& dlg, QTreeView& tree, const QModelIndex& row) {
                     EXPECT_EQ(Cell(row, 2), QStringLiteral("Папка"));
                     ExpectRussianWords(dlg, tree);
                 });
}

// Qt's Russian catalogue keeps "OK" in Latin letters; the program's own translation covers it.
TEST_F(FileDialogLanguage, MessageBoxButtonsAreRussian) {
    using platform::MsgButtons;
    // Each button set opens a warning box; the poll checks that every button has Russian text and
    // rejects the box, which lets MessageBox return.
    for (const MsgButtons set : {MsgButtons::Ok, MsgButtons::OkCancel, MsgButtons::YesNo,
                                 MsgButtons::YesNoCancel, MsgButtons::SaveDiscardCancel}) {
        SCOPED_TRACE(static_cast<int>(set));
        int looked = 0;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            for (QAbstractButton* b : box->buttons()) {
                EXPECT_FALSE(b->text().isEmpty());
                EXPECT_FALSE(HasLatinLetters(b->text())) << b->text().toStdString();
                ++looked;
            }
            box->reject();
        });
        poll.start(10);
        ui.MessageBox("Сообщение", {}, set, platform::MsgIcon::Warning);
        // A count above zero proves that the poll really saw the box's buttons.
        EXPECT_GT(looked, 0);
    }
}

}  // namespace
