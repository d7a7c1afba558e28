#pragma once
// The File menu's list of the last four opened files, kept in the program's settings.

#include <QString>
#include <QStringList>

class RecentFileList {
  public:
    static constexpr int kEntries = 4;

    void Load();  // from the settings
    void Save() const;
    // Puts the path first (moving it up when listed); only files that opened enter.
    void Add(const QString& path);
    void Remove(const QString& path);
    const QStringList& Entries() const { return entries_; }

  private:
    QStringList entries_;
};
