#include "platform/qt/qt_ui_services.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QStandardPaths>
#include <QUrl>

#include "platform/qt/file_dialog_texts.h"

namespace platform {
namespace {
QString Q(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}
// A chooser's window is gone when it returns, but the window it covered is painted again only
// when the event loop next runs: a long save or open that follows would leave the chooser's
// image standing on it. Painted now, at once.
void RepaintAfterChooser(QWidget* parent) {
    QWidget* top = parent ? parent->window() : QApplication::activeWindow();
    if (top && top->isVisible()) top->repaint();
}

}  // namespace

int QtUiServices::MessageBox(std::string_view text, std::string_view caption, MsgButtons buttons,
                             MsgIcon icon) {
    QMessageBox box(parent_);
    box.setWindowTitle(caption.empty() ? QStringLiteral("Варнел") : Q(caption));
    box.setText(Q(text));
    switch (icon) {
        case MsgIcon::Information:
            box.setIcon(QMessageBox::Information);
            break;
        case MsgIcon::Warning:
            box.setIcon(QMessageBox::Warning);
            break;
        case MsgIcon::Error:
            box.setIcon(QMessageBox::Critical);
            break;
        case MsgIcon::Question:
            box.setIcon(QMessageBox::Question);
            break;
        case MsgIcon::None:
            break;
    }
    switch (buttons) {
        case MsgButtons::Ok:
            box.setStandardButtons(QMessageBox::Ok);
            break;
        case MsgButtons::OkCancel:
            box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
            break;
        case MsgButtons::YesNo:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            break;
        case MsgButtons::YesNoCancel:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            break;
        case MsgButtons::SaveDiscardCancel:
            box.setStandardButtons(QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
            box.setDefaultButton(QMessageBox::Save);
            // Qt's catalogue says "Отклонить"; a question about saving is answered this way.
            box.button(QMessageBox::Discard)->setText(QStringLiteral("Не сохранять"));
            break;
    }
    switch (box.exec()) {
        case QMessageBox::Ok:
            return kAnswerOk;
        case QMessageBox::Yes:
        case QMessageBox::Save:
            return kAnswerYes;
        case QMessageBox::No:
        case QMessageBox::Discard:
            return kAnswerNo;
        default:
            return kAnswerCancel;
    }
}

std::optional<std::string> QtUiServices::ChooseOpenFile(const FileDialogSpec& spec) {
    QFileDialog dlg(parent_, QString(), Q(spec.initialPath), Q(DialogFilterToQt(spec.filter)));
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    dlg.setFileMode(QFileDialog::ExistingFile);
    UseOwnLanguage(dlg);
    const bool chosen = dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty();
    dlg.hide();
    RepaintAfterChooser(parent_);
    if (!chosen) return {};
    return dlg.selectedFiles().front().toStdString();
}

std::optional<std::string> QtUiServices::ChooseSaveFile(const FileDialogSpec& spec) {
    QFileDialog dlg(parent_, QString(), Q(spec.initialPath), Q(DialogFilterToQt(spec.filter)));
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    UseOwnLanguage(dlg);
    if (!spec.defaultExt.empty()) dlg.setDefaultSuffix(Q(spec.defaultExt));
    if (!spec.overwritePrompt) dlg.setOption(QFileDialog::DontConfirmOverwrite);
    const bool chosen = dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty();
    dlg.hide();
    RepaintAfterChooser(parent_);
    if (!chosen) return {};
    return dlg.selectedFiles().front().toStdString();
}

std::optional<ColorRef> QtUiServices::ChooseColour(ColorRef initial) {
    const QColor c =
        QColorDialog::getColor(QColor(RedOf(initial), GreenOf(initial), BlueOf(initial)), parent_);
    if (!c.isValid()) return {};
    return Rgb(c.red(), c.green(), c.blue());
}

void QtUiServices::ShellOpen(const std::string& path, const std::string& failure) {
    if (!QFileInfo::exists(Q(path))) return Warn(failure);
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    // Without the desktop's opener Qt looks for a browser itself.
    if (opener.isEmpty()) {
        if (!QDesktopServices::openUrl(QUrl::fromLocalFile(Q(path)))) Warn(failure);
        return;
    }
    // The opener ends once it has handed the file to a viewer, or runs as long as a viewer
    // that runs inside it: its exit status, whenever it comes, says whether the file was shown.
    const bool started = opener_.Start(opener.toStdString(), path, [failure](bool shown) {
        if (!shown) Warn(failure);
    });
    if (!started) Warn(failure);
}

void QtUiServices::SetWaitCursor(bool on) {
    if (on) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The operation that follows keeps the event loop from running: the cursor change is
        // sent to the window system now, or it would appear only when the operation is over.
        QGuiApplication::sync();
    } else {
        QApplication::restoreOverrideCursor();
    }
}

}  // namespace platform
