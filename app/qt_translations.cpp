#include "app/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <cstring>

namespace {

struct OwnText {
    const char* context;
    const char* source;
    const char* russian;
};

// What Qt's Russian catalogue leaves untranslated: the type column of the file dialogs' list,
// and "OK", which it keeps in Latin letters in every context (a null context matches any).
constexpr OwnText kOwnTexts[] = {
    {nullptr, "OK", "ОК"},
    {nullptr, "&OK", "&ОК"},
    {"QAbstractFileIconProvider", "Folder", "Папка"},
    {"QAbstractFileIconProvider", "File Folder", "Папка"},
    {"QAbstractFileIconProvider", "Drive", "Диск"},
    {"QAbstractFileIconProvider", "Shortcut", "Ярлык"},
    {"QAbstractFileIconProvider", "Unknown", "Неизвестный"},
    {"QAbstractFileIconProvider", "%1 File", "Файл %1"},
    {"QAbstractFileIconProvider", "File", "Файл"},
};

}  // namespace

QString RussianQtTranslator::translate(const char* context, const char* sourceText,
                                       const char* disambiguation, int n) const {
    if (context && sourceText)
        for (const OwnText& own : kOwnTexts)
            if ((!own.context || std::strcmp(own.context, context) == 0) &&
                std::strcmp(own.source, sourceText) == 0)
                return QString::fromUtf8(own.russian);
    return QTranslator::translate(context, sourceText, disambiguation, n);
}

std::unique_ptr<QTranslator> InstallQtTranslations() {
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    QLocale::setDefault(russian);
    auto translator = std::make_unique<RussianQtTranslator>();
    // qt_ru loads qtbase_ru and the other modules' files it names; without them our own texts
    // still apply.
    (void)translator->load(russian, QStringLiteral("qt"), QStringLiteral("_"),
                           QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    QCoreApplication::installTranslator(translator.get());
    return translator;
}
