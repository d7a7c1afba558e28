/*
 * Gives toolbars a fixed-width slot that holds text fields. AddFieldSlot adds the slot, then
 * CreateEdit and CreateCombo put their widgets into the newest slot. The slot records each child's
 * insets and places the child again whenever the slot is resized. All fields share the font made
 * by ToolbarFieldFont.
 */
#include "app/extended_bar.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QFontMetrics>

namespace {

// A slot that keeps its children at fixed insets from its edges.
class FieldSlot : public QWidget {
  public:
    FieldSlot(int width, QWidget* parent) : QWidget(parent), width_(width) {
        setFixedWidth(width);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    }
    // Preferred height 24 and minimum 22; the width never changes.
    QSize sizeHint() const override { return {width_, 24}; }
    QSize minimumSizeHint() const override { return {width_, 22}; }

    struct Inset {
        QWidget* child;
        int left, right, top, bottom;
        bool ownHeight;  // a combo box keeps its own height, centred
    };
    // The insets are kept so the child is placed again on every resize, not only now.
    void Keep(Inset inset) {
        insets_.push_back(inset);
        Place(inset);
    }

  protected:
    void resizeEvent(QResizeEvent* e) override {
        QWidget::resizeEvent(e);
        for (const Inset& i : insets_) Place(i);
    }

  private:
    // With a slot 190 wide and insets 5 and 75, the child is 110 wide at x 5; at slot height 24
    // with top 1 and bottom 2 it is 21 high at y 1.
    void Place(const Inset& i) {
        const int w = width() - i.left - i.right;
        if (i.ownHeight) {
            // A combo whose hint is 22 high in a 24-pixel slot gets height 22 at y 1; a lower slot
            // clips it to the slot height.
            const int h = std::min(height(), i.child->sizeHint().height());
            i.child->setGeometry(i.left, (height() - h) / 2, w, h);
        } else {
            i.child->setGeometry(i.left, i.top, w, height() - i.top - i.bottom);
        }
    }

    int width_;
    std::vector<Inset> insets_;
};

}  // namespace

QFont ToolbarFieldFont() {
    QFont font;
    font.setFamilies({QStringLiteral("Ms Sans Serif"), QStringLiteral("Liberation Sans"),
                      QStringLiteral("Arial")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(13);  // a 15-pixel character cell
    return font;
}

CExtendedBar::CExtendedBar(const QString& title, int id, QWidget* parent)
    : QToolBar(title, parent) {
    setObjectName(QStringLiteral("toolbar%1").arg(id));
}

QWidget* CExtendedBar::AddFieldSlot(int width) {
    // Each call replaces slot_, so later edits and combos go into the newest slot; a slot must
    // exist before CreateEdit or CreateCombo.
    slot_ = new FieldSlot(width, this);
    addWidget(slot_);
    return slot_;
}

QLineEdit* CExtendedBar::CreateEdit(int index, int id, int leftInset, int rightInset,
                                    const QString& text) {
    auto* edit = new QLineEdit(slot_);
    edit->setObjectName(QString::number(id));
    edit->setFont(ToolbarFieldFont());
    edit->setText(text);
    static_cast<FieldSlot*>(slot_)->Keep({edit, leftInset, rightInset, 1, 2, false});
    // index must be 0, 1 or 2, the size of m_edit.
    m_edit[index] = edit;
    return edit;
}

QComboBox* CExtendedBar::CreateCombo(int id, int inset, int dropDownHeight) {
    m_combo = new QComboBox(slot_);
    m_combo->setObjectName(QString::number(id));
    m_combo->setEditable(true);
    // Typed text is never added as a new item.
    m_combo->setInsertPolicy(QComboBox::NoInsert);
    m_combo->setFont(ToolbarFieldFont());
    m_combo->view()->setMaximumHeight(dropDownHeight);
    static_cast<FieldSlot*>(slot_)->Keep({m_combo, inset, inset, 0, 0, true});
    // Show the start of the chosen item, not its end.
    connect(m_combo, &QComboBox::currentIndexChanged, m_combo, [this] {
        if (m_combo->lineEdit()) m_combo->lineEdit()->setCursorPosition(0);
    });
    return m_combo;
}
