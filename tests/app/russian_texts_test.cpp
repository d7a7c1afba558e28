// The operator reads Russian: Qt's own dialogs and buttons are translated, and every prompt and
// tooltip the program writes is Russian, except the few English ones its string table has.
#include <gtest/gtest.h>

#include <QAction>
#include <QDialogButtonBox>
#include <QLocale>
#include <QPushButton>
#include <QToolBar>
#include <QWidget>
#include <string>

#include "app_harness.h"

namespace {

// Latin letters left once the program's own English names are taken out.
bool HasLatinLetters(QString text) {
    for (const char* own :
         {"Open", "Print", "About", "RGB", "X0", "Y0", "*.bmp", "*.avi", "*.idfx", "P1", "P2"})
        text.remove(QString::fromUtf8(own));
    for (QChar c : text)
        if ((c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
            (c >= QLatin1Char('A') && c <= QLatin1Char('Z')))
            return true;
    return false;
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
            if (!a->isSeparator())
                EXPECT_FALSE(HasLatinLetters(a->toolTip())) << a->toolTip().toStdString();
    for (QWidget* w : h.Frame().findChildren<QWidget*>())
        if (!w->toolTip().isEmpty())
            EXPECT_FALSE(HasLatinLetters(w->toolTip())) << w->toolTip().toStdString();
    EXPECT_GT(checked, 80);
}
