#pragma once
// The file dialogs in the program's language: Qt's own dialog (a desktop's native one speaks the
// desktop's language), with the file list's sizes and dates written in the default locale
// rather than the system's.

class QFileDialog;

namespace platform {

void UseOwnLanguage(QFileDialog& dialog);

}  // namespace platform
