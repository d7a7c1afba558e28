#pragma once
// CExtendedBar: a toolbar that can hold a combo box and up to three edit fields in a wide slot
// between its buttons. The main toolbar uses two edits (P1, P2), the play toolbar the combo.

#include <QComboBox>
#include <QLineEdit>
#include <QToolBar>

class CExtendedBar : public QToolBar {
    Q_OBJECT
  public:
    CExtendedBar(const QString& title, int id, QWidget* parent = nullptr);

    // A slot widget of the given width, added at the current end of the bar.
    QWidget* AddFieldSlot(int width);
    // An edit inside the slot from left + leftInset to right - rightInset (1 pixel below the
    // top, 2 above the bottom).
    QLineEdit* CreateEdit(int index, int id, int leftInset, int rightInset, const QString& text);
    // The combo box inside the slot, narrowed by `inset` on each side.
    QComboBox* CreateCombo(int id, int inset, int dropDownHeight);

    QComboBox* m_combo = nullptr;
    QLineEdit* m_edit[3] = {};

  private:
    QWidget* slot_ = nullptr;
};

// The font of the toolbars' edit fields and combo box: 15 pixels high, "Ms Sans Serif".
QFont ToolbarFieldFont();
