#include "app/mainfrm.h"

#include <QAction>
#include <QDir>
#include <QKeySequence>
#include <QMenuBar>
#include <QStatusBar>

#include "app/varnel.h"
#include "app/varnelview.h"
#include "picture/codec_load.h"
#include "platform/commands.h"
#include "platform/qt/qt_command_bridge.h"

CMainFrame::CMainFrame(CVarnelApp& app) : app_(app) {
    // The program folder is the directory current at start-up.
    startup_ = LoadStartupState(app_.State(), QDir::currentPath().toStdString());
    BindCodecLibrary(app_.State());

    setWindowTitle(QStringLiteral("Варнел"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/varnel.svg")));
    view_ = new CVarnelView(app_.State(), app_.Doc(), this);
    setCentralWidget(view_);
    BuildMenus();
    BuildStatusBar();
}

CMainFrame::~CMainFrame() { SaveParamsAtExit(app_.State(), startup_); }

void CMainFrame::BuildMenus() {
    platform::QtCommandBridge& bridge = app_.Bridge();
    auto add = [&](QMenu* menu, const QString& text, int id, QKeySequence key = {}) {
        QAction* a = menu->addAction(text);
        if (!key.isEmpty()) a->setShortcut(key);
        return bridge.Bind(a, id);
    };

    QMenu* file = menuBar()->addMenu(QStringLiteral("&Файл"));
    add(file, QStringLiteral("Открыть..."), platform::kCmdFileOpen, QKeySequence::Open);
    add(file, QStringLiteral("Сохранить как ..."), platform::kCmdFileSave, QKeySequence::Save);
    add(file, QStringLiteral("Сохранить с рисунком ..."), platform::kCmdSaveWithDrawing);
    file->addSeparator();
    recentMenu_ = file->addMenu(QStringLiteral("Recent File"));
    file->addSeparator();
    add(file, QStringLiteral("E&xit"), platform::kCmdAppExit);

    QMenu* help = menuBar()->addMenu(QStringLiteral("Помощь"));
    add(help, QStringLiteral("О программе ..."), platform::kCmdAppAbout);
    add(help, QStringLiteral("Содержание ..."), platform::kCmdHelpContents);

    // Ctrl+N is the framework's new-document key.
    auto* fileNew = new QAction(this);
    fileNew->setShortcut(QKeySequence::New);
    addAction(bridge.Bind(fileNew, platform::kCmdFileNew));

    RefreshRecentFiles();
}

void CMainFrame::RefreshRecentFiles() {
    if (!recentMenu_) return;
    recentMenu_->clear();
    const QStringList& entries = app_.Recent().Entries();
    recentMenu_->setEnabled(!entries.isEmpty());
    for (int i = 0; i < entries.size(); ++i) {
        const QString path = entries[i];
        QAction* a = recentMenu_->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(path));
        connect(a, &QAction::triggered, this, [this, path] { app_.OpenDocumentFile(path); });
    }
}

void CMainFrame::BuildStatusBar() {
    // Pane 0 stretches; panes 1-3 are as wide as a run of 78 blanks.
    const QString blanks(78, QLatin1Char(' '));
    for (int i = 0; i < 4; ++i) {
        panes_[i] = new QLabel(this);
        if (i == 0) {
            statusBar()->addWidget(panes_[i], 1);
        } else {
            panes_[i]->setMinimumWidth(panes_[i]->fontMetrics().horizontalAdvance(blanks));
            statusBar()->addPermanentWidget(panes_[i]);
        }
    }
}

void CMainFrame::SetPaneText(int pane, const QString& text) {
    if (pane >= 0 && pane < 4) panes_[pane]->setText(text);
}

QString CMainFrame::PaneText(int pane) const {
    return pane >= 0 && pane < 4 ? panes_[pane]->text() : QString();
}
