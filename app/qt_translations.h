#pragma once
// Qt's own texts (the buttons of message boxes, the file, colour and print dialogs, the edit
// fields' context menus) in the program's Russian: the translations Qt ships, and ours for the
// few texts they lack.

#include <QTranslator>
#include <memory>

// Qt's Russian catalogue with the texts it lacks filled in.
class RussianQtTranslator : public QTranslator {
  public:
    QString translate(const char* context, const char* sourceText,
                      const char* disambiguation = nullptr, int n = -1) const override;
    bool isEmpty() const override { return false; }
};

// Makes Russian the default locale and installs the Russian translations of Qt's texts into the
// running application. Returns the installed translator (the caller keeps it while the program
// runs). Without Qt's translation files only our own texts are Russian.
std::unique_ptr<QTranslator> InstallQtTranslations();
