#pragma once
// Qt's own texts (the buttons of message boxes, the file, colour and print dialogs, the edit
// fields' context menus) in the program's Russian, from the translations Qt ships.

#include <QTranslator>
#include <memory>

// Makes Russian the default locale and installs Qt's Russian translations into the running
// application. Returns the installed translator (the caller keeps it while the program runs),
// or nothing when the translation files are not installed; Qt's texts then stay English.
std::unique_ptr<QTranslator> InstallQtTranslations();
