/*
 * Makes a file dialog use Qt's own widget instead of the native one. A proxy sits between its list
 * and the file system model and rewrites the size and date columns with a default-constructed
 * QLocale; every other column and role passes through unchanged.
 */
#include "platform/qt/file_dialog_texts.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>

namespace platform {
namespace {

// The file system model writes sizes and dates in the system's locale; these columns are
// written again in the default one.
class LocaleColumns : public QIdentityProxyModel {
  public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        // Only display text is rewritten; an invalid index, or a source that is not a file system
        // model, passes straight through.
        if (role != Qt::DisplayRole || !files || !index.isValid())
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        switch (index.column()) {
            case kSizeColumn:
                // Folders get an empty size cell.
                if (files->isDir(source)) return QString();
                // Two decimals in powers of 1024, so 1536 bytes reads as 1.50 KB.
                return QLocale().formattedDataSize(files->size(source), 2,
                                                   QLocale::DataSizeTraditionalFormat);
            case kDateColumn:
                return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
            default:
                return QIdentityProxyModel::data(index, role);
        }
    }

  private:
    static constexpr int kSizeColumn = 1;
    static constexpr int kDateColumn = 3;
};

}  // namespace

void UseOwnLanguage(QFileDialog& dialog) {
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // The proxy is parented to the dialog, so it is deleted with it.
    dialog.setProxyModel(new LocaleColumns(&dialog));
}

}  // namespace platform
