#pragma once
// CPage2b: the image-functions window's page of the pseudo-colours and adjustments
// (template 172). Its check box "Регулировка" (1001) keeps the adjustment applied to the
// current picture's view.

#include <QWidget>
#include <cstdint>

class QCheckBox;

class CPage2b : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kTemplateId = 172;
    static constexpr int kCtlAdjust = 1001;

    explicit CPage2b(QWidget* parent = nullptr);

    // Moves the controls' values into the members (save) or the members into the controls.
    bool UpdateData(bool save);
    // The adjustment toggle: reads the check box; a cleared box drops the adjusted view.
    void OnAdjust();

    QCheckBox* AdjustBox() const { return adjust_; }

    std::int32_t m_bAdjust = 0;  // check box 1001

  signals:
    void adjustmentSwitched(bool on);

  private:
    QCheckBox* adjust_;
};
