#pragma once
// CPage4: the side panel's page of the figures and print parameters (template 1200): the table
// of the current picture's figures with their measurements, deleting one or all of them, the
// figure and label colours, hiding the labels, and the print scale.

#include <QWidget>
#include <cstdint>

#include "picture/picture0.h"
#include "picture/state/global_state_fwd.h"

class CalibGrid;
class CVarnelDoc;
class QCheckBox;
class QLineEdit;
namespace platform {
class CommandRouter;
}

class CPage4 : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kTemplateId = 1200;

    // Control ids (each control's object name is its id).
    enum Control : int {
        kCtlGrid = 1200,
        kCtlHideText = 1001,
        kCtlDeleteFigure = 1003,
        kCtlDeleteAll = 1004,
        kCtlFigureColour = 1005,
        kCtlTextColour = 1006,
        kCtlSetPrintScale = 1014,
        kCtlPrintScale = 1059,
    };
    enum Column : int { kColIndex = 0, kColType = 1, kColInfo = 2, kColView = 3 };

    CPage4(CGlobalState& g, CVarnelDoc& doc, platform::CommandRouter& router,
           QWidget* parent = nullptr);

    // Refills the table from the current picture's figures (only the header without a
    // picture) and the controls from the members.
    void FillFigureTable();

    void OnGridClick(int row, int col);
    void OnDeleteFigure();      // 1003 "Удаление *"
    void OnDeleteAllFigures();  // 1004 "Удален. всех"
    void OnHideText();          // 1001 "Спрятать текст"
    void OnFigureColour();      // 1005 "Цвет фигур"
    void OnTextColour();        // 1006 "Цвет текста"
    void OnSetPrintScale();     // 1014 "Установка"

    CalibGrid* Grid() const { return grid_; }
    // The swatches under "цвет фигуры" and "цвет текста".
    QRect FigureSwatch() const { return figureSwatch_; }
    QRect TextSwatch() const { return textSwatch_; }

    std::int32_t m_bHideText = 0;
    float m_fPrintScale = 0;

  protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    void BuildControls();
    CPicture0* CurrentPicture() const;
    void ReadControls();
    void Redraw();

    CGlobalState& g_;
    CVarnelDoc& doc_;
    platform::CommandRouter& router_;
    CalibGrid* grid_ = nullptr;
    QCheckBox* hideText_ = nullptr;
    QLineEdit* printScale_ = nullptr;
    QRect figureSwatch_;
    QRect textSwatch_;
};
