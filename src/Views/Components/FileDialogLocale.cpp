#include "Views/Components/FileDialogLocale.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>

namespace ulvo {

namespace {

// The columns of Qt's file model that carry a locale's writing.
constexpr int fileSizeColumn = 1;
constexpr int fileModifiedColumn = 3;

// Shows the file model as it is, but for the size and the modification time, written as the
// default locale writes them, at the moment they are drawn.
class InterfaceLocaleFileDetails final : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override {
        if (role == Qt::DisplayRole && index.isValid()) {
            if (const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel())) {
                const QModelIndex file = mapToSource(index);
                // A folder's size stays as Qt leaves it (blank).
                if (index.column() == fileSizeColumn && !files->isDir(file))
                    return QLocale().formattedDataSize(files->size(file));
                if (index.column() == fileModifiedColumn)
                    return QLocale().toString(files->lastModified(file), QLocale::ShortFormat);
            }
        }
        return QIdentityProxyModel::data(index, role);
    }
};

} // namespace

void writeFileDetailsInInterfaceLocale(QFileDialog& dialog) {
    // Qt takes a proxy only for its own dialog, and owns it from then on.
    if (!dialog.proxyModel()) dialog.setProxyModel(new InterfaceLocaleFileDetails(&dialog));
}

} // namespace ulvo
