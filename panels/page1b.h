#pragma once
// CPage1b: the image-functions window's page of the brightness histogram and levels
// (template 141). The window reads its live levels preview flag when pictures change.

#include <QWidget>
#include <cstdint>

class CPage1b : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kTemplateId = 141;
    explicit CPage1b(QWidget* parent = nullptr);

    // Moves the controls' values into the members (save) or the members into the controls.
    bool UpdateData(bool save);
    // The preview toggle: switches the live levels preview and, when it comes on, applies the
    // current slider values to the current picture.
    void OnLevelsPreview();

    std::int32_t m_bLevelsPreview = 0;  // the live levels preview is on

  signals:
    void levelsPreviewSwitched(bool on);
};
