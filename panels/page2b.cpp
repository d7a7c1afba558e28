/*
 * Runs the side panel's pseudo-colour page. It draws the shared palette bar and lets the operator
 * pick an interval with the mouse, drag its width or choose its colour, and it fills, opens and
 * saves the palette as .col files. Colouring maps the 8-bit first picture into a 24-bit second
 * picture of the same size, making that second picture when only the 8-bit one exists and
 * otherwise keeping an undo snapshot of it. The "Регулировка" check box switches an adjusted
 * preview of the current picture on and shows four sliders; each slider move writes its value into
 * the global state and previews thresholds, differentiation or averaging. The m_ members are
 * exchanged with the controls through UpdateData, so handlers read with UpdateData(true) and show
 * with UpdateData(false). Showing or hiding the page switches the adjustment off.
 */
#include "panels/page2b.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <algorithm>
#include <limits>

#include "panels/dialog_units.h"
#include "picture/dib_header.h"
#include "picture/display_copy.h"
#include "picture/draw/palette_bar.h"
#include "picture/global_state.h"
#include "picture/processing_rect.h"
#include "picture/pseudo_palette_file.h"
#include "picture/undo_history.h"
#include "picture/varneldoc.h"
#include "platform/c_number.h"
#include "platform/command_router.h"
#include "platform/commands.h"
#include "platform/messages.h"
#include "platform/qt/cursor_images.h"
#include "platform/qt/device_context.h"
#include "platform/text.h"
#include "platform/ui_services.h"
#include "processing/palette_band.h"
#include "processing/previews.h"
#include "processing/pseudo_colour.h"
#include "processing/pseudo_palette_init.h"

namespace {

// The four sliders: control, label, range, label format.
struct SliderSpec {
    int id;
    int labelId;
    int lo, hi;
    int x, y;        // dialog units; every slider is 258 x 15
    int lx, ly, lw;  // its label, 8 high
    const char* format;
};

// The order matters: the constructor and OnHScroll take each slider's label format by index 0 to 3
// of this table.
constexpr SliderSpec kSliders[] = {
    {CPage2b::kCtlThreshold1, CPage2b::kCtlThreshold1Text, 0, 255, 5, 227, 264, 231, 58,
     "Порог 1: %d"},
    {CPage2b::kCtlThreshold2, CPage2b::kCtlThreshold2Text, 0, 255, 5, 249, 264, 251, 58,
     "Порог 2: %d"},
    {CPage2b::kCtlDifferentiation, CPage2b::kCtlDifferentiationText, 0, 100, 5, 270, 264, 275, 67,
     "Дифференц.: %d"},
    {CPage2b::kCtlAveraging, CPage2b::kCtlAveragingText, 2, 100, 5, 295, 264, 298, 58,
     "Усреднен.: %d"},
};

// Formats through platform::FormatC, so "Порог 1: %d" with 128 gives "Порог 1: 128".
QString Formatted(const char* format, int value) {
    return QString::fromStdString(platform::FormatC(format, value));
}

// An integer as a dialog field holds it: blanks around an optional sign and decimal digits.
bool ParseDialogInt(const QString& text, std::int64_t& value) {
    bool ok = false;
    // toLongLong fails on empty text, on any non-digit and on values beyond 64 bits, so " 12 "
    // gives 12 but "12a" and "" give false.
    value = text.trimmed().toLongLong(&ok, 10);
    return ok;
}

}  // namespace

// Every control lookup finds children by object name, so BuildControls must run before the first
// Slider or Label call; earlier they would return null.
CPage2b::CPage2b(CGlobalState& g, CVarnelDoc& doc, platform::CommandRouter& router, QWidget* parent)
    : QWidget(parent), g_(g), doc_(doc), router_(router) {
    setObjectName(QStringLiteral("CPage2b"));
    // Pointer movements over the bar come without a button too.
    setMouseTracking(true);
    // Flat buttons with a thin border; "Регулировка" is a check box that looks like a button
    // and stays pressed while it is on.
    setStyleSheet(QStringLiteral(
        "QPushButton, QCheckBox { border: 1px solid #808080; background: palette(button);"
        " padding: 0px; }"
        "QPushButton:pressed, QCheckBox:checked { background: #c8c8c8; border-color: #404040; }"
        "QCheckBox { spacing: 0px; padding-left: 4px; } QCheckBox::indicator { width: 0px; height: "
        "0px; }"));
    BuildControls();
    // The labels show the start values; the count is the palette's.
    m_strThreshold1 = Formatted(kSliders[0].format, m_nThreshold1);
    m_strThreshold2 = Formatted(kSliders[1].format, m_nThreshold2);
    m_strDifferentiation = Formatted(kSliders[2].format, m_nDifferentiation);
    m_strAveraging = Formatted(kSliders[3].format, m_nAveraging);
    const std::pair<int, std::int32_t> positions[] = {{kCtlThreshold1, m_nThreshold1},
                                                      {kCtlThreshold2, m_nThreshold2},
                                                      {kCtlDifferentiation, m_nDifferentiation},
                                                      {kCtlAveraging, m_nAveraging}};
    for (const auto& [id, value] : positions) {
        // Placing a slider is not a move of the operator's.
        const QSignalBlocker block(Slider(id));
        Slider(id)->setValue(value);
    }
    // The count field starts from the shared palette, not from a value of the page's own.
    m_nIntervals = g_.pseudoPalette.nIntervals;
    // The sliders and their labels stay hidden until the adjustment is switched on.
    ShowAdjustControls(false);
    UpdateData(false);
    ShowCount();
    FitTexts();
}

// ---- controls ----

void CPage2b::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // A new font changes text widths, so the buttons are fitted again.
    if (event->type() == QEvent::FontChange) FitTexts();
}

void CPage2b::FitTexts() {
    // Our font may be wider than the template's: a button is widened until its text fits.
    for (QAbstractButton* b : findChildren<QAbstractButton*>()) {
        // The template size is recorded once, on the first pass, so that repeated fits measure
        // against it and a button never shrinks below it or drifts.
        if (!b->property("templateWidth").isValid()) {
            b->setProperty("templateWidth", b->width());
            b->setProperty("templateRight", b->x() + b->width());
        }
        // Ten pixels of room beyond the text: a text 70 pixels wide needs 80, and a button made 75
        // wide is widened to 80.
        const int needed = b->fontMetrics().horizontalAdvance(b->text()) + 10;
        b->resize(std::max(b->property("templateWidth").toInt(), needed), b->height());
    }
    // "Заполнение" stands after a widened "Регулировка".
    QPushButton* fill = Button(kCtlFill);
    // geometry().right() is the last pixel of the check box, so "Заполнение" keeps at least one
    // free pixel after it and never moves left of its template place.
    fill->move(std::max(DialogRect(52, 2, 50, 14).x(), adjust_->geometry().right() + 2), fill->y());
    // "Изображение" stands at the page's right edge: it widens to the left, keeping its right
    // edge where the template has it.
    QPushButton* apply = Button(kCtlApply);
    // Uses the right edge recorded on the first pass, so repeated fits keep the same right edge.
    apply->move(apply->property("templateRight").toInt() - apply->width(), apply->y());
}

void CPage2b::BuildControls() {
    auto button = [this](int id, const char* text, QRect where) {
        auto* b = new QPushButton(QString::fromUtf8(text), this);
        // The decimal id becomes the object name; Button, Slider and Label find controls by it.
        b->setObjectName(QString::number(id));
        b->setGeometry(where);
        b->setAutoDefault(false);
        return b;
    };
    adjust_ = new QCheckBox(QStringLiteral("Регулировка"), this);
    adjust_->setObjectName(QString::number(kCtlAdjust));
    adjust_->setGeometry(DialogRect(1, 2, 50, 14));
    // clicked comes only from the operator, not from setChecked in UpdateData, so writing the
    // members back never toggles the adjustment by itself.
    connect(adjust_, &QCheckBox::clicked, this, [this] { OnToggleAdjust(); });

    connect(button(kCtlFill, "Заполнение", DialogRect(52, 2, 50, 14)), &QPushButton::clicked, this,
            [this] { OnFillPalette(); });
    QPushButton* rgb = button(kCtlRgb, "RGB", DialogRect(103, 2, 50, 14));
    rgb->hide();  // made without the visible style; nothing shows it
    connect(rgb, &QPushButton::clicked, this, [this] { OnRgbPalette(); });

    auto* countLabel = new QLabel(QStringLiteral("Число интервалов"), this);
    // Ending where the field begins, so that a wider font does not cut the text.
    countLabel->setGeometry(DialogRect(200, 8, 101, 8));
    countLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    count_ = new QLineEdit(this);
    count_->setObjectName(QString::number(kCtlIntervals));
    count_->setGeometry(DialogRect(303, 2, 40, 14));

    connect(button(kCtlOpen, "Открыть", DialogRect(1, 21, 50, 14)), &QPushButton::clicked, this,
            [this] { OnOpenPalette(); });
    connect(button(kCtlSave, "Сохранить", DialogRect(52, 21, 50, 14)), &QPushButton::clicked, this,
            [this] { OnSavePalette(); });
    connect(button(kCtlApply, "Изображение", DialogRect(296, 21, 50, 14)), &QPushButton::clicked,
            this, [this] { OnApplyPseudoColour(); });

    // The ruler under the bar: a line, five ticks and their levels.
    auto blackFrame = [this](QRect where) {
        auto* f = new QFrame(this);
        f->setGeometry(where);
        f->setStyleSheet(QStringLiteral("background-color: black"));
        // Presses over the ruler pass through to the page.
        f->setAttribute(Qt::WA_TransparentForMouseEvents);
    };
    blackFrame(DialogRect(3, 101, 341, 1));
    // Five ticks about a quarter of the ruler apart, under the labels 0 to 256.
    for (int x : {3, 88, 174, 259, 343}) blackFrame(DialogRect(x, 101, 1, 9));
    const std::pair<const char*, QPoint> marks[] = {{"0", {1, 115}},
                                                    {"64", {85, 115}},
                                                    {"128", {169, 115}},
                                                    {"192", {255, 115}},
                                                    {"256", {335, 113}}};
    for (const auto& [text, at] : marks) {
        auto* l = new QLabel(QString::fromUtf8(text), this);
        l->setGeometry(DialogRect(at.x(), at.y(), 16, 8));
    }

    info_ = new QLabel(this);
    info_->setObjectName(QString::number(kCtlInfo));
    info_->setGeometry(DialogRect(0, 135, 348, 8));

    for (const SliderSpec& s : kSliders) {
        auto* slider = new QSlider(Qt::Horizontal, this);
        slider->setObjectName(QString::number(s.id));
        slider->setGeometry(DialogRect(s.x, s.y, 258, 15));
        slider->setTickPosition(QSlider::NoTicks);
        slider->setRange(s.lo, s.hi);
        // The text is replaced by the formatted value at the first UpdateData(false).
        auto* label = new QLabel(QStringLiteral("Порог"), this);
        label->setObjectName(QString::number(s.labelId));
        // Wide enough for the longest value in our font.
        label->setGeometry(DialogRect(s.lx, s.ly, std::max(s.lw, 80), 8));
        const int id = s.id;
        // valueChanged also fires for setValue from code, hence the signal blocker where the
        // constructor places the sliders.
        connect(slider, &QSlider::valueChanged, this, [this, id] { OnHScroll(id); });
    }
}

// Null for an id that no control of this class carries.
QPushButton* CPage2b::Button(int id) const {
    return findChild<QPushButton*>(QString::number(id));
}

QSlider* CPage2b::Slider(int id) const {
    return findChild<QSlider*>(QString::number(id));
}

QLabel* CPage2b::Label(int id) const {
    return findChild<QLabel*>(QString::number(id));
}

void CPage2b::ShowAdjustControls(bool show) {
    for (const SliderSpec& s : kSliders) {
        Slider(s.id)->setVisible(show);
        Label(s.labelId)->setVisible(show);
    }
}

// Saving reads only the check box; showing writes the four slider labels, the check box and the
// info line. The count field goes its own way through ShowCount and ReadCount. Either way the
// result is true.
bool CPage2b::UpdateData(bool save) {
    if (save) {
        m_bAdjust = adjust_->isChecked() ? 1 : 0;
        return true;
    }
    Label(kCtlThreshold1Text)->setText(m_strThreshold1);
    Label(kCtlThreshold2Text)->setText(m_strThreshold2);
    Label(kCtlDifferentiationText)->setText(m_strDifferentiation);
    Label(kCtlAveragingText)->setText(m_strAveraging);
    adjust_->setChecked(m_bAdjust != 0);
    info_->setText(m_strInfo);
    return true;
}

void CPage2b::ShowCount() {
    count_->setText(QString::number(m_nIntervals));
}

bool CPage2b::ReadCount(std::int32_t& count) {
    std::int64_t v = 0;
    // Only 1 to kPseudoMaxIntervals is taken; on refusal count is left as it was and the field is
    // selected for retyping.
    if (!ParseDialogInt(count_->text(), v) || v < 1 || v > kPseudoMaxIntervals) {
        platform::Warn(platform::msg::EnterIntegerUpTo(kPseudoMaxIntervals));
        count_->setFocus();
        count_->selectAll();
        return false;
    }
    count = static_cast<std::int32_t>(v);
    return true;
}

// ---- helpers ----

CPicture0* CPage2b::CurrentPicture() const {
    // Null with no pictures or a current index outside 0 to nPictures - 1.
    if (g_.nPictures <= 0 || !g_.pPictures) return nullptr;
    if (g_.nCurPicture < 0 || g_.nCurPicture >= g_.nPictures) return nullptr;
    return &g_.pPictures[g_.nCurPicture];
}

void CPage2b::Redraw() {
    router_.Send(platform::kCmdRedraw);
}

std::string CPage2b::ColSavePath(const std::string& chosen) {
    return platform::WithExtension(chosen, ".col");
}

std::int32_t CPage2b::BarUnitAt(QPoint p) const {
    // Units count from the bar's left edge; the edge column and row themselves give -1, so with
    // the bar at x 10, x 10 gives -1 and x 11 gives unit 1.
    const std::int32_t dx = p.x() - m_nBarX, dy = p.y() - m_nBarY;
    if (dx < 1 || dx >= kPaletteBarUnits || dy < 1 || dy >= m_nBarHeight) return -1;
    return dx;
}

// ---- the bar ----

void CPage2b::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    QPainter painter(this);
    platform::DeviceContext dc(painter);
    DrawPaletteBar(dc, g_, m_nBarX, m_nBarY, m_nBarHeight);
}

void CPage2b::mousePressEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    // Recorded on every press as the start of the width drag's deltas.
    m_nLastX = p.x();
    const std::int32_t u = BarUnitAt(p);
    if (event->button() == Qt::LeftButton) {
        std::int32_t band = 0;
        // A press off the bar or beyond the last interval starts no drag and keeps the interval
        // picked before.
        if (u >= 0 && FindPaletteBand(g_, u, band)) {
            m_nCurInterval = band;
            m_bDragging = 1;
            // Each drag takes its own snapshot and tries colouring afresh.
            dragSnapshotTaken_ = false;
            dragColouringRefused_ = false;
        }
    } else if (event->button() == Qt::RightButton) {
        // Beyond the last interval no interval is picked, and no colour is asked for.
        std::int32_t band = 0;
        if (u >= 0 && FindPaletteBand(g_, u, band)) {
            m_nCurInterval = band;
            EditIntervalColour();
        }
    }
    QWidget::mousePressEvent(event);
}

void CPage2b::mouseReleaseEvent(QMouseEvent* event) {
    // Only the left button ends a drag.
    if (event->button() == Qt::LeftButton) m_bDragging = 0;
    QWidget::mouseReleaseEvent(event);
}

void CPage2b::mouseMoveEvent(QMouseEvent* event) {
    // Reading the check box first means the UpdateData(false) at the end writes back the
    // operator's own state.
    UpdateData(true);
    const QPoint p = event->position().toPoint();
    const std::int32_t u = BarUnitAt(p);
    // The two flags let the cursor change only when the pointer crosses into or out of the bar,
    // not on every move.
    if (u >= 0 && m_bCursorArmed) {
        setCursor(platform::CursorFor(g_.hCursorHand));
        m_bCursorArmed = 0;
        m_bCursorSet = 1;
    } else if (u < 0 && m_bCursorSet) {
        setCursor(platform::CursorFor(g_.hCursorArrow));
        m_bCursorSet = 0;
        m_bCursorArmed = 1;
    }
    if (u >= 0) {
        std::int32_t band = 0;
        // Off the bar the last text stays; a unit past the last interval shows "-" for the
        // interval. Unit 100 shows X: 50.
        m_strInfo = FindPaletteBand(g_, u, band)
                        ? QString::fromStdString(platform::FormatC("X: %d  Ncol: %d", u / 2, band))
                        : QString::fromStdString(platform::FormatC("X: %d  Ncol: -", u / 2));
    }
    PseudoPalette& pal = g_.pseudoPalette;
    // The drag needs the left button still held, a drag begun on an interval, the pointer on the
    // bar and an interval inside the current count.
    if ((event->buttons() & Qt::LeftButton) && m_bDragging && u >= 0 && m_nCurInterval >= 0 &&
        m_nCurInterval < pal.nIntervals) {
        // Saturating: a width read from a file may already be near the top of its range.
        const std::int64_t w =
            static_cast<std::int64_t>(pal.nWidth[m_nCurInterval]) + (p.x() - m_nLastX);
        pal.nWidth[m_nCurInterval] = static_cast<std::int32_t>(
            std::clamp<std::int64_t>(w, kMinWidth, std::numeric_limits<std::int32_t>::max()));
        // Moves made off the bar are not lost: m_nLastX stays at the last point on the bar, so the
        // next step on the bar adds them all at once.
        m_nLastX = p.x();
        m_strInfo =
            QString::fromStdString(platform::FormatC("X: %d  Ncol: %d", u / 2, m_nCurInterval));
        update();
        // The coloured picture follows the drag; the first step keeps a snapshot of it.
        if (!dragColouringRefused_) {
            const bool first = !dragSnapshotTaken_;
            dragSnapshotTaken_ = true;
            bool coloured = false;
            // A lone 8-bit picture first gets its 24-bit partner made and coloured; after that two
            // pictures exist and later steps go through Colour.
            if (g_.nPictures == 1 && g_.pPictures[0].nBpp == 8) {
                OnApplyPseudoColour();
                coloured = g_.nPictures == 2;
            } else {
                // Only the first step asks for a snapshot, so a whole drag is one undo step.
                coloured = Colour(first);
            }
            // What cannot be coloured at the first step is not tried again in this drag.
            if (!coloured && first) dragColouringRefused_ = true;
        }
    }
    UpdateData(false);
    QWidget::mouseMoveEvent(event);
}

void CPage2b::EditIntervalColour() {
    if (m_nCurInterval < 0 || m_nCurInterval >= kPseudoMaxIntervals) return;
    // The chooser opens on the interval's colour.
    const std::optional<platform::ColorRef> chosen =
        platform::Ui().ChooseColour(g_.pseudoPalette.clrInterval[m_nCurInterval]);
    // A cancelled chooser changes nothing.
    if (!chosen) return;
    g_.pseudoPalette.clrInterval[m_nCurInterval] = *chosen;
    // Storing the colour then runs the fill, which reads the count field again and sets the widths
    // through EqualPaletteWidths.
    OnFillPalette();
    update();  // the new colour shows even when the count is refused
}

// ---- palette commands ----

void CPage2b::OnFillPalette() {
    UpdateData(true);
    std::int32_t count = 0;
    // A refused count leaves the palette and the field as they were.
    if (!ReadCount(count)) return;
    m_nIntervals = count;
    ShowCount();
    // The page's copy and the shared palette get the same count before the widths are set from it.
    g_.pseudoPalette.nIntervals = count;
    EqualPaletteWidths(g_);
    update();
}

void CPage2b::OnRgbPalette() {
    PresetPalette(g_);
    // The count shown is set to the highest count allowed.
    m_nIntervals = kPseudoMaxIntervals;
    UpdateData(false);
    ShowCount();
    update();
}

void CPage2b::OnOpenPalette() {
    platform::FileDialogSpec spec;
    spec.filter = kColFilter;
    const std::optional<std::string> path = platform::Ui().ChooseOpenFile(spec);
    if (!path) return;
    // Nothing changes unless the whole file is sound; its widths are kept.
    const platform::Status st = ReadColFile(*path, g_.pseudoPalette);
    // Status carries a message both when it refuses and when it succeeds with something mended, so
    // the message is shown before the result is checked.
    if (!st.message.empty()) platform::Warn(st.message);  // the refusal, or what was mended
    if (!st) return;
    // Reading the check box before writing the members back keeps its state as the operator has
    // it.
    UpdateData(true);
    m_nIntervals = g_.pseudoPalette.nIntervals;
    UpdateData(false);
    ShowCount();
    update();
}

void CPage2b::OnSavePalette() {
    platform::FileDialogSpec spec;
    spec.filter = kColFilter;
    spec.overwritePrompt = true;
    const std::optional<std::string> chosen = platform::Ui().ChooseSaveFile(spec);
    if (!chosen) return;
    // The file is written under the chosen name given the .col extension, and an error names that
    // full path.
    const std::string path = ColSavePath(*chosen);
    const platform::Status st = WriteColFile(path, g_.pseudoPalette);
    if (!st) {
        platform::Warn(platform::msg::CannotWritePaletteFile(platform::msg::Path(path), st.message),
                       platform::MsgIcon::Error);
    }
}

// ---- colouring ----

bool CPage2b::Colour(bool snapshot) {
    // Exactly two pictures are needed: the first is read, the second written.
    if (g_.nPictures != 2 || !g_.pPictures) return false;
    CPicture0& source = g_.pPictures[0];
    CPicture0& target = g_.pPictures[1];
    // Only an 8-bit picture into a 24-bit one of its size is coloured.
    if (source.nBpp != 8 || target.nBpp != 24 || source.nWidth != target.nWidth ||
        source.nHeight != target.nHeight)
        return false;
    // The processing rectangle is set from the source and the marked-area flag before colouring.
    SetProcessingRect(g_, source, g_.bMarkedArea);
    // The second picture may be the operator's own: it is never overwritten without a way back.
    if (snapshot && !PushUndo(target)) {
        // When the snapshot cannot be taken, the target is left untouched.
        platform::Warn(platform::msg::kNoMemory);
        return false;
    }
    ApplyPseudoColour(g_, source, target);
    // The display copy is brought up to date before the redraw shows it.
    UpdateDisplayCopy(target);
    Redraw();
    return true;
}

void CPage2b::OnApplyPseudoColour() {
    bool made = false;
    // A lone 8-bit picture gets a new 24-bit picture of its size to colour into.
    if (g_.nPictures == 1 && g_.pPictures && g_.pPictures[0].nBpp == 8) {
        const CPicture0& only = g_.pPictures[0];
        if (!doc_.AddNewPicture(24, only.nWidth, only.nHeight)) {
            platform::Warn(platform::msg::kNoMemory);
            return;
        }
        made = true;
    }
    // A picture just made holds nothing to keep.
    Colour(!made);
}

// ---- the adjustment ----

void CPage2b::OnToggleAdjust() {
    UpdateData(true);
    CPicture0* pic = CurrentPicture();
    // Without a current picture the check box keeps its state, but nothing else changes.
    if (!pic) return;
    if (m_bAdjust) {
        // Until the first slider move the adjusted view shows the picture as it is.
        if (!AllocAdjustedBuffer(*pic) || !PreviewUnchanged(*pic)) {
            platform::Warn(platform::msg::kNoMemory);
            // When the buffer or the first preview fails, the check box is cleared again.
            m_bAdjust = 0;
            UpdateData(false);
            return;
        }
        ShowAdjustControls(true);
        pic->bAdjusted = 1;
        g_.bLevelsPreview = 1;
        // The levels preview takes its ROI choice from m_bLevelsUseRoi.
        g_.levels.useRoi = m_bLevelsUseRoi;
    } else {
        ShowAdjustControls(false);
        pic->bAdjusted = 0;
        g_.bLevelsPreview = 0;
    }
    UpdateData(false);
    Redraw();
}

void CPage2b::OnHScroll(int sliderId) {
    CPicture0* pic = CurrentPicture();
    if (!pic) return;
    // The preview reads pBits at zoom 1 or more and the display bits below 1; without them the
    // move is ignored.
    if (pic->fZoom >= 1.0f ? pic->pBits.empty() : pic->pDispBits.empty()) return;
    UpdateData(true);
    SetProcessingRect(g_, *pic, g_.bMarkedArea);
    bool ok = true;
    switch (sliderId) {
        case kCtlThreshold1:
        case kCtlThreshold2:
            // Both thresholds are read whichever one moved, so every threshold preview uses the
            // pair as it stands.
            m_nThreshold1 = Slider(kCtlThreshold1)->value();
            m_nThreshold2 = Slider(kCtlThreshold2)->value();
            m_strThreshold1 = Formatted(kSliders[0].format, m_nThreshold1);
            m_strThreshold2 = Formatted(kSliders[1].format, m_nThreshold2);
            g_.nThreshold1 = m_nThreshold1;
            g_.nThreshold2 = m_nThreshold2;
            ok = PreviewThresholdBand(g_, *pic);
            break;
        case kCtlDifferentiation:
            m_nDifferentiation = Slider(kCtlDifferentiation)->value();
            m_strDifferentiation = Formatted(kSliders[2].format, m_nDifferentiation);
            g_.nDifferentiation = m_nDifferentiation;
            ok = PreviewDifferentiation(g_, *pic);
            break;
        case kCtlAveraging: {
            // Only even widths are previewed; an odd position keeps the last even one.
            const int n = Slider(kCtlAveraging)->value();
            if (n % 2 != 0) return;
            m_nAveraging = n;
            m_strAveraging = Formatted(kSliders[3].format, m_nAveraging);
            g_.nAveraging = m_nAveraging;
            ok = PreviewAveraging(g_, *pic);
            break;
        }
        default:
            return;
    }
    UpdateData(false);
    Redraw();
    // The warning comes after the redraw, so the screen is current while it shows.
    if (!ok) platform::Warn(platform::msg::kNoMemory);
}

// ---- showing and hiding ----

void CPage2b::ShowOrHide() {
    // Turning the adjustment off: clearing m_bAdjust and the check box first makes OnToggleAdjust
    // take its off branch, hiding the sliders and ending the preview.
    if (!CurrentPicture()) return;
    UpdateData(true);
    if (!m_bAdjust) return;
    m_bAdjust = 0;
    UpdateData(false);
    OnToggleAdjust();
}

void CPage2b::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Showing the page switches the adjustment off.
    ShowOrHide();
}

void CPage2b::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Hiding the page switches the adjustment off too, so no adjusted preview stays on after the
    // page is left.
    ShowOrHide();
}
