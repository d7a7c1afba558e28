/*
 * Builds the "Params for avifile" dialog at template coordinates, fills its fields from the global
 * state and, on OK, checks them and writes back only the frame rate and count. DoModal must run
 * OnInitDialog before exec, because the fields and the frame limit are set there.
 */
#include "video/davi_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

#include "picture/global_state.h"
#include "platform/messages.h"
#include "platform/ui_services.h"

namespace {

// Dialog units of the template's 8-point font in pixels.
QRect Dlu(int x, int y, int w, int h) {
    // Integer scaling of 3/2 across and 13/8 down, so the dialog's 186×94 units become 279×152
    // pixels.
    return QRect(x * 3 / 2, y * 13 / 8, w * 3 / 2, h * 13 / 8);
}

// The object name is the control id in decimal; width and height are created read-only and only
// show values.
QLineEdit* AddEdit(QWidget* parent, int id, QRect where, bool readOnly) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::number(id));
    edit->setGeometry(where);
    edit->setReadOnly(readOnly);
    return edit;
}

void AddLabel(QWidget* parent, const char* text, QRect where) {
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    // The desktop font is wider than the template's: the label takes its text's width.
    label->move(where.topLeft());
    label->adjustSize();
}

// Surrounding spaces are ignored; on text that is not an integer or overflows int, value keeps its
// old contents and false is returned.
bool ReadInt(QLineEdit* edit, std::int32_t& value) {
    bool ok = false;
    const int v = edit->text().trimmed().toInt(&ok);
    if (ok) value = v;
    return ok;
}

}  // namespace

CDavi::CDavi(CGlobalState& g, QWidget* parent) : QDialog(parent), g_(g) {
    setWindowTitle(QStringLiteral("Params for avifile"));
    setFixedSize(Dlu(0, 0, 186, 94).size());
    AddLabel(this, "Qframe", Dlu(19, 11, 24, 8));
    frames_ = AddEdit(this, kCtlFrames, Dlu(11, 23, 40, 14), false);
    AddLabel(this, "FPS", Dlu(77, 11, 14, 8));
    fps_ = AddEdit(this, kCtlFps, Dlu(68, 23, 40, 14), false);
    AddLabel(this, "Width", Dlu(22, 46, 20, 8));
    width_ = AddEdit(this, kCtlWidth, Dlu(11, 57, 40, 14), true);
    AddLabel(this, "Height", Dlu(72, 46, 22, 8));
    height_ = AddEdit(this, kCtlHeight, Dlu(68, 57, 40, 14), true);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("1"));
    ok->setGeometry(Dlu(129, 57, 50, 14));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("2"));
    cancel->setGeometry(Dlu(129, 73, 50, 14));
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
}

QLineEdit* CDavi::Field(int id) const {
    switch (id) {
        case kCtlFrames:
            return frames_;
        case kCtlFps:
            return fps_;
        case kCtlWidth:
            return width_;
        case kCtlHeight:
            return height_;
        default:
            return nullptr;
    }
}

int CDavi::DoModal() {
    OnInitDialog();
    return exec();
}

// Order is fps, height, width, frames; on save the first bad field ends the loop, with the members
// before it already overwritten.
bool CDavi::DoDataExchange(bool save) {
    const std::pair<QLineEdit*, std::int32_t*> fields[] = {
        {fps_, &m_nFps}, {height_, &m_nHeight}, {width_, &m_nWidth}, {frames_, &m_nFrames}};
    for (const auto& [edit, member] : fields) {
        if (!save) {
            edit->setText(QString::number(*member));
            continue;
        }
        if (!ReadInt(edit, *member)) {
            platform::Warn(platform::msg::kEnterInteger);
            edit->setFocus();
            edit->selectAll();
            return false;
        }
    }
    return true;
}

bool CDavi::OnInitDialog() {
    // OK's limit is the list's count taken now and clamped into 0..kMaxFrames, while the frames
    // field starts from the unclamped count.
    listLength_ = std::clamp(g_.nFrames, 0, kMaxFrames);
    m_nFrames = g_.nFrames;
    m_nFps = 15;
    // Size is taken only when the current index lies inside the picture array; otherwise the
    // members keep earlier values, zero on a new dialog.
    if (g_.nPictures > 0 && g_.pPictures && g_.nCurPicture >= 0 && g_.nCurPicture < g_.nPictures) {
        m_nWidth = g_.pPictures[g_.nCurPicture].nWidth;
        m_nHeight = g_.pPictures[g_.nCurPicture].nHeight;
    }
    DoDataExchange(false);
    return true;
}

void CDavi::OnOK() {
    if (!DoDataExchange(true)) return;
    // A rate below one frame a second and a count beyond the list cannot be written.
    if (m_nFps < 1) {
        platform::Warn(platform::msg::kEnterFpsAtLeastOne);
        fps_->setFocus();
        return;
    }
    // An empty list falls back to kMaxFrames; with 40 frames, counts 1 to 40 pass and 41 is
    // refused.
    const std::int32_t most = listLength_ > 0 ? listLength_ : kMaxFrames;
    if (m_nFrames < 1 || m_nFrames > most) {
        platform::Warn(platform::msg::EnterFramesUpTo(most));
        frames_->setFocus();
        return;
    }
    // The global state changes only here, after all checks; Cancel leaves it as it was.
    g_.nAviFps = m_nFps;
    g_.nFrames = m_nFrames;
    accept();
}

void CDavi::OnCancel() {
    reject();
}
