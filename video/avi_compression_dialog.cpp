/*
 * Lists the encoders it is given in a QListWidget and returns the name of the selected one once
 * the user accepts. ChooseAviCompression gets the encoders for a frame size from ListAviEncoders
 * and runs the dialog modally. Cancelling gives nullopt; accepting gives Chosen().
 */
#include "video/avi_compression_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

AviCompressionDialog::AviCompressionDialog(std::vector<AviEncoder> encoders, QWidget* parent)
    : QDialog(parent), encoders_(std::move(encoders)) {
    setWindowTitle(QStringLiteral("Сжатие видео"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Компрессор (каждый кадр ключевой):"), this));
    list_ = new QListWidget(this);
    for (const AviEncoder& e : encoders_) {
        const QString title = QString::fromStdString(e.title);
        // An encoder with an empty name shows only its title; title "X" with name "y" shows as "X
        // [y]".
        list_->addItem(e.name.empty() ? title
                                      : title + QStringLiteral("  [") +
                                            QString::fromStdString(e.name) + QStringLiteral("]"));
    }
    // Preselects the first row, so OK without a click picks it; rows follow the order of
    // encoders_, which Chosen relies on.
    list_->setCurrentRow(0);
    layout->addWidget(list_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // A double-click on a row accepts, just as OK does.
    connect(list_, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    layout->addWidget(buttons);
    resize(420, 320);
}

std::string AviCompressionDialog::Chosen() const {
    const int row = list_->currentRow();
    // Any row outside encoders_, such as -1 for an empty list or no selection, gives the empty
    // name.
    return row >= 0 && row < static_cast<int>(encoders_.size()) ? encoders_[row].name
                                                                : std::string();
}

std::optional<std::string> ChooseAviCompression(std::int32_t width, std::int32_t height,
                                                QWidget* parent) {
    AviCompressionDialog dlg(ListAviEncoders(width, height), parent);
    // Only an accepted dialog yields a value, which may itself be empty.
    if (dlg.exec() != QDialog::Accepted) return std::nullopt;
    return dlg.Chosen();
}
