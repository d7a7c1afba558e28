#include "platform/qt/qt_ui_services.h"

#include <QApplication>
#include <QColorDialog>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QUrl>

namespace platform {
namespace {
QString Q(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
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
    }
    switch (box.exec()) {
        case QMessageBox::Ok:
            return kAnswerOk;
        case QMessageBox::Yes:
            return kAnswerYes;
        case QMessageBox::No:
            return kAnswerNo;
        default:
            return kAnswerCancel;
    }
}

std::optional<std::string> QtUiServices::ChooseOpenFile(const FileDialogSpec& spec) {
    const QString path = QFileDialog::getOpenFileName(parent_, QString(), Q(spec.initialPath),
                                                      Q(DialogFilterToQt(spec.filter)));
    if (path.isEmpty()) return {};
    return path.toStdString();
}

std::optional<std::string> QtUiServices::ChooseSaveFile(const FileDialogSpec& spec) {
    QFileDialog dlg(parent_, QString(), Q(spec.initialPath), Q(DialogFilterToQt(spec.filter)));
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    if (!spec.defaultExt.empty()) dlg.setDefaultSuffix(Q(spec.defaultExt));
    if (!spec.overwritePrompt) dlg.setOption(QFileDialog::DontConfirmOverwrite);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return {};
    return dlg.selectedFiles().front().toStdString();
}

std::optional<ColorRef> QtUiServices::ChooseColour(ColorRef initial) {
    const QColor c =
        QColorDialog::getColor(QColor(RedOf(initial), GreenOf(initial), BlueOf(initial)), parent_);
    if (!c.isValid()) return {};
    return Rgb(c.red(), c.green(), c.blue());
}

bool QtUiServices::ShellOpen(const std::string& path) {
    if (!QFileInfo::exists(Q(path))) return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(Q(path)));
}

void QtUiServices::SetWaitCursor(bool on) {
    if (on)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

}  // namespace platform
