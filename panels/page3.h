#pragma once
// CPage3: the side panel's page of the object finding (template 1199). It holds the finder's
// nine parameters (mirrored into the state block), searches the current picture at one
// threshold or at a series of thresholds, runs the list functions of its tree with one undo,
// deletes objects, reads and writes object lists as .rct files, and switches how objects are
// shown and whether they are appended or placed by hand.

#include <QString>
#include <QWidget>
#include <cstdint>
#include <string>

#include "picture/picture0.h"
#include "picture/state/global_state_fwd.h"
#include "picture/stopwatch.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
namespace platform {
class CommandRouter;
}

class CPage3 : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kTemplateId = 1199;

    // Control ids (each control's object name is its id).
    enum Control : int {
        kCtlInfo = 1025,
        kCtlDelta = 2020,
        kCtlAreaMin = 2021,
        kCtlAreaMax = 2022,
        kCtlThresholdStart = 1021,
        kCtlThresholdStep = 1069,
        kCtlThresholdCount = 1071,
        kCtlQ = 1100,
        kCtlManualWidth = 1030,
        kCtlManualHeight = 1031,
        kCtlFindOne = 1073,
        kCtlFindSeries = 1072,
        kCtlShowObjects = 1001,
        kCtlCrosses = 1017,
        kCtlAppend = 1018,
        kCtlManual = 1019,
        kCtlTree = 1002,
        kCtlLoad = 1110,
        kCtlSave = 1115,
        kCtlUndo = 1020,
        kCtlDeleteAll = 1004,
        kCtlDeleteMarked = 1006,
        kCtlRun = 1005,
    };

    // Codes of the tree's items (item data).
    enum Function : int {
        kFnRoot = 0,
        kFnFilterArea = 10,
        kFnMergeSmallest = 11,
        kFnMergeLargest = 12,
        kFnMergeMean = 13,
        kFnKeepByCount = 14,
    };

    static constexpr const char* kRctFilter = "RCT Files (*.rct)|*.rct|All Files (*.*)|*.*||";

    CPage3(CGlobalState& g, platform::CommandRouter& router, QWidget* parent = nullptr);

    // Takes the controls' values into the members and copies the nine parameters into the state
    // block. False, with the operator told and nothing copied, when an edit holds no integer.
    // With `series`, the threshold count and step must also keep their limits.
    bool DialogToParams(CGlobalState& g, bool series = false);
    // Copies the nine parameters of the state block into the members and shows them; the
    // document calls it after a parameter file is opened.
    void ParamsToDialog(const CGlobalState& g);

    // The info line, then the controls shown from the members; the view writes the count into
    // it after placing an object by hand.
    void SetInfoLine(const QString& text);
    QString InfoLine() const { return m_strInfo; }

    // Commands of the page's controls.
    void OnFindOneThreshold();     // 1073 "1 порог"
    void OnFindNThresholds();      // 1072 "N порогов"
    void OnUndoObjects();          // 1020 "Отменить"
    void OnLoadObjects();          // 1110 "Закрузить"
    void OnSaveObjects();          // 1115 "Сохранить"
    void OnButtonRun();            // 1005 "Выполнить"
    void OnDblClkTree();           // double click on the tree 1002
    void OnShowObjects();          // 1001
    void OnRectsOrCrosses();       // 1017
    void OnAddMode();              // 1018
    void OnManualAddMode();        // 1019
    void OnDeleteAllObjects();     // 1004 "Удалить все"
    void OnDeleteMarkedObjects();  // 1006 "Удалить отм."

    // The controls by id.
    QLineEdit* Edit(int id) const;
    QCheckBox* CheckBox(int id) const;
    QPushButton* Button(int id) const;
    QTreeWidget* Tree() const { return tree_; }
    QLabel* InfoLabel() const { return info_; }
    // The tree's item with the function code, or null.
    QTreeWidgetItem* TreeItem(int code) const;

    // The name a list is saved under: as chosen when its fourth character from the end is a
    // dot (any three-letter extension), else with ".rct" appended.
    static std::string RctSavePath(const std::string& chosen);

    // Members exchanged with the controls.
    std::int32_t m_nThresholdStart = 0;   // 1021
    std::int32_t m_nDelta = 0;            // 2020
    QString m_strInfo;                    // 1025
    std::int32_t m_nQ = 0;                // 1100
    std::int32_t m_nThresholdCount = 0;   // 1071
    std::int32_t m_nAreaMin = 0;          // 2021
    std::int32_t m_nAreaMax = 0;          // 2022
    std::int32_t m_nThresholdStep = 0;    // 1069
    std::int32_t m_bShowObjects = 0;      // 1001
    std::int32_t m_bObjCrosses = 0;       // 1017
    std::int32_t m_bObjAppend = 0;        // 1018
    std::int32_t m_bObjManual = 0;        // 1019
    std::int32_t m_nManualObjHeight = 0;  // 1031
    std::int32_t m_nManualObjWidth = 0;   // 1030

  private:
    void BuildControls();
    void BuildTree();
    // Data exchange: controls to members (false when an edit holds no integer; the operator is
    // told and that edit gets the focus), or members to controls.
    bool UpdateData(bool saveAndValidate);
    void ReadCheckBoxes();
    CPicture0* CurrentPicture() const;
    void Search(bool series);
    void ShowCount(const QString& format, const CPicture0& pic);
    void Redraw();

    CGlobalState& g_;
    platform::CommandRouter& router_;
    Stopwatch stopwatch_;
    QLabel* info_ = nullptr;
    QTreeWidget* tree_ = nullptr;
};
