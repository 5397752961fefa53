/*
 * Converts paths between local 8-bit bytes and QString; AfxAbsolutePath goes through QFileInfo and
 * back.
 */
#include "AfxPath.h"

#include <QFileInfo>

QString AfxPathToQString(const char* localPath) {
    return QString::fromLocal8Bit(localPath != nullptr ? localPath : "");
}

std::string AfxPathFromQString(const QString& path) { return path.toLocal8Bit().toStdString(); }

std::string AfxAbsolutePath(const char* localPath) {
    // A null or empty path returns empty before QFileInfo sees it.
    if (localPath == nullptr || *localPath == '\0') return {};
    return AfxPathFromQString(QFileInfo(AfxPathToQString(localPath)).absoluteFilePath());
}
