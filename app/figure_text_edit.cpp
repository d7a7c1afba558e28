/*
 * Makes a QPlainTextEdit serve as the platform TextSource for the text figure, passing text in and
 * out as UTF-8. DetachTextEdit clears the state block's pointer only when it refers to this box.
 */
#include "app/figure_text_edit.h"

FigureTextEdit::FigureTextEdit(QWidget* parent) : QPlainTextEdit(parent) {
    setObjectName(QStringLiteral("figureText"));
    setFrameShape(QFrame::Box);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
}

std::string FigureTextEdit::Text() const {
    return toPlainText().toStdString();
}

void FigureTextEdit::SetText(std::string_view utf8) {
    setPlainText(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

void FigureTextEdit::Hide() {
    hide();
}

void DetachTextEdit(FiguresState& g, FigureTextEdit* edit) {
    if (edit && g.hTextEdit == static_cast<platform::TextSource*>(edit)) g.hTextEdit = nullptr;
}
