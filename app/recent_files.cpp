/*
 * Keeps up to kEntries recent files as absolute paths, newest first, and mirrors them to QSettings
 * keys File1, File2 and so on under one group. Load rebuilds the list from the settings, Add and
 * Remove change it only in memory, and Save rewrites the whole group, so a change lasts past exit
 * only once Save runs.
 */
#include "app/recent_files.h"

#include <QFileInfo>
#include <QSettings>

namespace {
constexpr const char* kSection = "Recent File List";
}

void RecentFileList::Load() {
    QSettings settings;
    entries_.clear();
    for (int i = 1; i <= kEntries; ++i) {
        const QString path =
            settings.value(QStringLiteral("%1/File%2").arg(QLatin1String(kSection)).arg(i))
                .toString();
        // Empty or missing keys are skipped and a repeated path is kept once, so gaps in the
        // numbering close up on the next Save.
        if (!path.isEmpty() && !entries_.contains(path)) entries_.push_back(path);
    }
}

void RecentFileList::Save() const {
    QSettings settings;
    // The group is removed first so that keys past the current size, such as File4 left from a
    // longer list, do not survive.
    settings.remove(QLatin1String(kSection));
    for (int i = 0; i < entries_.size(); ++i)
        settings.setValue(QStringLiteral("%1/File%2").arg(QLatin1String(kSection)).arg(i + 1),
                          entries_[i]);
}

void RecentFileList::Add(const QString& path) {
    const QString full = QFileInfo(path).absoluteFilePath();
    entries_.removeAll(full);
    // removeAll above keeps each path unique: adding a listed path moves it to the front rather
    // than duplicating it, and the cap then drops the oldest.
    entries_.push_front(full);
    while (entries_.size() > kEntries) entries_.pop_back();
}

void RecentFileList::Remove(const QString& path) {
    entries_.removeAll(QFileInfo(path).absoluteFilePath());
}
