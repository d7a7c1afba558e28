#pragma once
// CPage1a: the side panel's page of the picture table (template 171): every loaded picture with
// its index (a star on the current one), name and pixel memory, size and colour cell. A click
// picks the current picture, a click on the colour cell hides or shows it; four buttons clear
// all pictures, delete the current one, show all and hide all.

#include <QWidget>
#include <functional>
#include <string>

#include "picture/picture0.h"
#include "picture/state/global_state_fwd.h"

class CalibGrid;
class CVarnelDoc;
class QPushButton;
namespace platform {
class CommandRouter;
}

class CPage1a : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kTemplateId = 171;

    // Control ids (each control's object name is its id).
    enum Control : int {
        kCtlGrid = 1200,
        kCtlClear = 1024,
        kCtlDelete = 1081,
        kCtlShowAll = 1105,
        kCtlHideAll = 1106,
    };
    enum Column : int { kColIndex = 0, kColName = 1, kColSize = 2, kColView = 3 };

    // What the page asks of the main window; each may be empty.
    struct Shell {
        std::function<void()> resetModesAndRefreshPages;
        std::function<void()> refillFigureTable;  // when the figures panel is visible
    };

    CPage1a(CGlobalState& g, CVarnelDoc& doc, platform::CommandRouter& router,
            QWidget* parent = nullptr);
    void SetShell(Shell shell) { shell_ = std::move(shell); }

    // Rebuilds the table from the pictures.
    void FillPictureTable();
    // The same as "Очистить" (the file list clears the pictures before it loads its files).
    void ClearPictures();

    void OnGridClick(int row, int col);
    void OnClear();          // 1024 "Очистить"
    void OnDeletePicture();  // 1081 "Удалить"
    void OnShowAll();        // 1105 "Показать "
    void OnHideAll();        // 1106 "Спрятать"

    CalibGrid* Grid() const { return grid_; }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void WriteIndexAndColour(int i);
    // The width the name column gives its text.
    int NameRoom() const;
    // The name and its pixel memory, the name cut to leave the memory whole.
    void SetNameCell(int row, const CPicture0& pic);
    void SetAllHidden(std::int32_t hidden);

    CGlobalState& g_;
    CVarnelDoc& doc_;
    platform::CommandRouter& router_;
    Shell shell_;
    CalibGrid* grid_ = nullptr;
};

// The pixel memory after a name: "  %.2f Mb" above 1 MB, else "  %.2f Kb".
std::string PictureTableSizeText(const CPicture0& pic);
// The text of the name column: the name followed by its pixel memory (UTF-8). The table cuts
// the name where the column is too narrow for it.
std::string PictureTableNameText(const CPicture0& pic);
