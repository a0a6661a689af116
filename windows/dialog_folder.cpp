/*
 * Keeps the last chosen folder in a static string and falls back to the documents folder, then to
 * the home folder, when the remembered one is unset or no longer exists.
 */
#include "dialog_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

QString& LastFolder()
{
    static QString folder;
    return folder;
}

} // namespace

QString DialogFolder()
{
    if (!LastFolder().isEmpty() && QFileInfo(LastFolder()).isDir()) return LastFolder();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir()) return documents;
    return QDir::homePath();
}

void RememberChosenFile(const QString& path)
{
    if (!path.isEmpty()) LastFolder() = QFileInfo(path).absolutePath();
}
