#pragma once
// CPage5: the side panel's page of the calibration (template 1202). It sets the current scale
// (pixels for a length in units) from its edits, keeps known scales in two tables - scale rows
// of the document (.scl files) and units per pixel by eyepiece and objective (.sca files) - and
// makes a row or cell of either the current scale.

#include <QString>
#include <QWidget>
#include <cstdint>
#include <string>

#include "picture/picture0.h"
#include "picture/state/global_state_fwd.h"

class CalibGrid;
class CVarnelDoc;
class QLineEdit;
class QPushButton;
namespace platform {
class CommandRouter;
}

class CPage5 : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kTemplateId = 1202;

    // Control ids (each control's object name is its id).
    enum Control : int {
        kCtlGrid1 = 1200,
        kCtlGrid2 = 1201,
        kCtlPixels = 1012,
        kCtlValue = 1013,
        kCtlUnit = 1015,
        kCtlEyepiece = 1053,
        kCtlUnit2 = 1054,
        kCtlValue2 = 1055,
        kCtlLoadScales = 1046,
        kCtlSaveScales = 1047,
        kCtlScaleToCurrent = 1048,
        kCtlDeleteScale = 1003,
        kCtlSetCurrent = 1014,
        kCtlLoadObjectives = 1049,
        kCtlSaveObjectives = 1050,
        kCtlCellToCurrent = 1051,
        kCtlPutScale = 1056,
        kCtlCurrentToCell = 1052,
        kCtlClearObjectives = 1024,
    };

    // Columns of grid 1200.
    enum ScaleColumn : int {
        kColIndex = 0,
        kColW = 1,
        kColH = 2,
        kColObjective = 3,
        kColUnit = 4,
        kColPixels = 5,
        kColValue = 6,
    };

    static constexpr const char* kSclFilter = "SCL Files (*.scl)|*.scl|All Files (*.*)|*.*||";
    static constexpr const char* kScaFilter = "SCA Files (*.sca)|*.sca|All Files (*.*)|*.*||";

    CPage5(CGlobalState& g, CVarnelDoc& doc, platform::CommandRouter& router,
           QWidget* parent = nullptr);

    // Shows the current scale of the state block; the document calls it after a parameter
    // file is opened.
    void ParamsToDialog(const CGlobalState& g);
    // Units per pixel from the measured line into the selected cell (button 1056 and the
    // view's command 35135).
    void PutScaleInCell();

    // Commands of the page's controls.
    void OnClickGrid1(int row, int col);
    void OnEndEditGrid1(int row, int col);
    void OnClickGrid2(int row, int col);
    void OnEndEditGrid2(int row, int col);
    void OnLoadScaleTable();          // 1046 "Загрузить"
    void OnSaveScaleTable();          // 1047 "Сохранить"
    void OnScaleRowToCurrent();       // 1048 "В текущий"
    void OnDeleteScale();             // 1003 "Удалить"
    void OnSetCurrentScale();         // 1014 "Установка"
    void OnLoadObjectiveTable();      // 1049 "Загрузить"
    void OnSaveObjectiveTable();      // 1050 "Сохранить"
    void OnObjectiveCellToCurrent();  // 1051 "В текущий"
    void OnPutScaleInCell();          // 1056 "!"
    void OnCurrentToObjectiveCell();  // 1052 "Из текущего"
    void OnClearObjectiveTable();     // 1024 "Очистка"

    // Grid to records and back, grid to objective table and back.
    void ReadScaleGrid();
    void FillScaleGrid();
    int CountObjectiveRows() const;
    void ReadObjectiveGrid();
    void FillObjectiveGrid();

    // The controls by id.
    QLineEdit* Edit(int id) const;
    QPushButton* Button(int id) const;
    CalibGrid* Grid1() const { return grid1_; }
    CalibGrid* Grid2() const { return grid2_; }

    // The name a table is saved under: as chosen when its fourth character from the end is a
    // dot, else with the extension (".scl", ".sca") appended.
    static std::string SavePath(const std::string& chosen, const char* extension);

    // Members exchanged with the controls.
    std::int32_t m_nPixels = 0;  // 1012
    QString m_strUnit;           // 1015
    float m_fValue = 0;          // 1013
    QString m_strEyepiece;       // 1053
    QString m_strUnit2;          // 1054
    float m_fValue2 = 0;         // 1055

  private:
    void BuildControls();
    // Data exchange: controls to members (false when an edit holds no number; the operator is
    // told and that edit gets the focus), or members to controls.
    bool UpdateData(bool saveAndValidate);
    CPicture0* CurrentPicture() const;
    // Stores units per pixel in the selected cell of the objective table and refills grid 1201.
    void StoreInSelectedCell(float unitsPerPixel);
    std::string ProgramFile(const char* relative) const;

    CGlobalState& g_;
    CVarnelDoc& doc_;
    platform::CommandRouter& router_;
    CalibGrid* grid1_ = nullptr;
    CalibGrid* grid2_ = nullptr;
};
