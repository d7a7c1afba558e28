#pragma once
// CDavi: the modal dialog "Params for avifile" (template 187) asked before an AVI file is written
// from the frame list: the number of frames (Qframe), the frame rate (FPS) and, for information,
// the current picture's width and height.

#include <QDialog>
#include <cstdint>

#include "picture/state/global_state_fwd.h"

class QLineEdit;

class CDavi : public QDialog {
    Q_OBJECT
  public:
    static constexpr int kTemplateId = 187;
    static constexpr int kCtlFrames = 1000;
    static constexpr int kCtlWidth = 1001;
    static constexpr int kCtlHeight = 1002;
    static constexpr int kCtlFps = 1003;

    explicit CDavi(CGlobalState& g, QWidget* parent = nullptr);

    // Runs the dialog: QDialog::Accepted means "go on".
    int DoModal();

    // Control values to members (save) or members to controls. False when a field holds no
    // integer; the field is then focused.
    bool DoDataExchange(bool save);
    bool OnInitDialog();
    void OnOK();
    void OnCancel();

    QLineEdit* Field(int id) const;

    std::int32_t m_nFps = 0;
    std::int32_t m_nHeight = 0;
    std::int32_t m_nWidth = 0;
    std::int32_t m_nFrames = 0;

  private:
    CGlobalState& g_;
    std::int32_t listLength_ = 0;  // the frame list's count when the dialog opened
    QLineEdit* frames_ = nullptr;
    QLineEdit* fps_ = nullptr;
    QLineEdit* width_ = nullptr;
    QLineEdit* height_ = nullptr;
};
