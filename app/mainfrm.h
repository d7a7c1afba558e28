#pragma once
// CMainFrame: the main window. Its construction reads the start-up files below the program
// folder and gives the state block its start values; its destruction writes the parameters back.

#include <QLabel>
#include <QMainWindow>
#include <QMenu>

#include "app/startup.h"

class CVarnelApp;
class CVarnelView;

class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    explicit CMainFrame(CVarnelApp& app);
    ~CMainFrame() override;

    CVarnelView* View() const { return view_; }
    // Status bar pane 0..3.
    void SetPaneText(int pane, const QString& text);
    QString PaneText(int pane) const;
    const StartupOutcome& Startup() const { return startup_; }
    void RefreshRecentFiles();

private:
    void BuildMenus();
    void BuildStatusBar();

    CVarnelApp& app_;
    StartupOutcome startup_;
    CVarnelView* view_ = nullptr;
    QLabel* panes_[4] = {};
    QMenu* recentMenu_ = nullptr;
    QList<QAction*> recentActions_;
};
