#pragma once
// What the pages share in reading their dialog fields: the integer a field holds, and a control
// found by its id (each control's object name is its id).

#include <QString>
#include <QWidget>
#include <cstdint>

// An integer as a dialog field holds it: blanks around an optional sign and decimal digits,
// within the range of a 32-bit integer.
bool ParseDialogInt(const QString& text, std::int32_t& value);

// The page's control of that kind with that id, or null.
template <class Control>
Control* ControlById(const QWidget& page, int id) {
    return page.findChild<Control*>(QString::number(id));
}
