#pragma once
// The text figure's text box: a multi-line edit over the view where the operator types the text
// the add-figure command then takes (CGlobalState::hTextEdit).

#include <QPlainTextEdit>

#include "picture/state/figures_state.h"
#include "platform/text_source.h"

class FigureTextEdit : public QPlainTextEdit, public platform::TextSource {
  public:
    explicit FigureTextEdit(QWidget* parent);

    std::string Text() const override;
    void SetText(std::string_view utf8) override;
    void Hide() override;
};

// Clears CGlobalState::hTextEdit when it is this box (the box is going away).
void DetachTextEdit(FiguresState& g, FigureTextEdit* edit);
