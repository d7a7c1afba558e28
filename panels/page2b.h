#pragma once
// CPage2b: the image-functions window's page of the pseudo-colours and adjustments (template
// 172). Its upper half edits the pseudo-colour division of the state block: a bar 512 pixels
// wide with a ruler, the interval count, widths dragged with the mouse, interval colours, .col
// files, and colouring the first picture into a second, 24-bit one. Its lower half holds four
// sliders, shown while "Регулировка" is pressed, that preview a band threshold, the
// differentiation and the averaging on the current picture's adjusted view.

#include <QString>
#include <QWidget>
#include <cstdint>

#include "picture/picture0.h"
#include "picture/state/global_state_fwd.h"

class CVarnelDoc;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
namespace platform {
class CommandRouter;
}

class CPage2b : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kTemplateId = 172;

    // Control ids (each control's object name is its id).
    enum Control : int {
        kCtlAdjust = 1001,
        kCtlThreshold1 = 1004,
        kCtlThreshold2 = 1005,
        kCtlDifferentiation = 1006,
        kCtlAveragingText = 1007,
        kCtlAveraging = 1008,
        kCtlInfo = 1025,
        kCtlIntervals = 1028,
        kCtlRgb = 1030,
        kCtlFill = 1035,
        kCtlApply = 1036,
        kCtlSave = 1038,
        kCtlThreshold1Text = 1039,
        kCtlThreshold2Text = 1040,
        kCtlDifferentiationText = 1041,
        kCtlOpen = 1071,
    };

    // The bar in client pixels: unit u at x kBarX + u, kBarHeight pixels high from kBarY.
    static constexpr std::int32_t kBarX = 5;
    static constexpr std::int32_t kBarY = 60;
    static constexpr std::int32_t kBarHeight = 100;
    // A dragged width never becomes narrower than this.
    static constexpr std::int32_t kMinWidth = 4;

    static constexpr const char* kColFilter = "COL Files (*.col)|*.col|All Files (*.*)|*.*||";

    CPage2b(CGlobalState& g, CVarnelDoc& doc, platform::CommandRouter& router,
            QWidget* parent = nullptr);

    // Moves the controls' values into the members (save) or the members into the controls.
    // The count field is not exchanged here: it is read, and checked, only when it is used, and
    // shown again only when the count changes.
    bool UpdateData(bool save);

    // Commands of the page's controls.
    void OnToggleAdjust();         // 1001 "Регулировка"
    void OnFillPalette();          // 1035 "Заполнение"
    void OnRgbPalette();           // 1030 "RGB"
    void OnApplyPseudoColour();    // 1036 "Изображение"
    void OnOpenPalette();          // 1071 "Открыть"
    void OnSavePalette();          // 1038 "Сохранить"
    void OnHScroll(int sliderId);  // a slider moved
    // The image-functions window switches the adjustment off through here.
    void UpdateAdjust() { OnToggleAdjust(); }

    QCheckBox* AdjustBox() const { return adjust_; }
    QPushButton* Button(int id) const;
    QSlider* Slider(int id) const;
    QLabel* Label(int id) const;
    QLineEdit* CountEdit() const { return count_; }

    // The name a palette is saved under: ".col" appended unless the fourth character from the
    // end is a dot.
    static std::string ColSavePath(const std::string& chosen);

    // Members exchanged with the controls.
    QString m_strAveraging;         // 1007
    QString m_strThreshold1;        // 1039
    QString m_strThreshold2;        // 1040
    QString m_strDifferentiation;   // 1041
    std::int32_t m_bAdjust = 0;     // 1001
    QString m_strInfo;              // 1025
    std::int32_t m_nIntervals = 0;  // 1028
    std::int32_t m_nAveraging = 8;
    std::int32_t m_nThreshold1 = 80;
    std::int32_t m_nThreshold2 = 255;
    std::int32_t m_nDifferentiation = 10;
    std::int32_t m_nBarX = kBarX, m_nBarY = kBarY, m_nBarHeight = kBarHeight;
    std::int32_t m_nLastX = 0;
    std::int32_t m_bLevelsUseRoi = 0;
    std::int32_t m_nCurInterval = 0;
    std::int32_t m_bCursorArmed = 1, m_bCursorSet = 1;
    std::int32_t m_bDragging = 0;

  protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    void BuildControls();
    void FitTexts();
    void ShowAdjustControls(bool show);
    // The bar unit under a client point, or -1 off the bar (its first column and row included).
    std::int32_t BarUnitAt(QPoint p) const;
    void EditIntervalColour();
    void ShowCount();
    // The count field as the palette can take it (1..256); the operator is told once when it
    // is not.
    bool ReadCount(std::int32_t& count);
    // Colours picture 0 into picture 1; a snapshot of picture 1 goes first unless `snapshot`
    // is false. False when nothing was coloured.
    bool Colour(bool snapshot);
    void ShowOrHide();
    CPicture0* CurrentPicture() const;
    void Redraw();

    CGlobalState& g_;
    CVarnelDoc& doc_;
    platform::CommandRouter& router_;
    QCheckBox* adjust_ = nullptr;
    QLineEdit* count_ = nullptr;
    QLabel* info_ = nullptr;
    // A drag colours the second picture after one snapshot at its first step.
    bool dragSnapshotTaken_ = false;
    bool dragColouringRefused_ = false;
};
