/*
 * Converts the framework's UTF-8 paths to and from QString, reading null as empty, and makes a
 * path absolute through QFileInfo.
 */
#include "AfxPath.h"

#include <QFileInfo>

QString AfxPathToQString(const char* localPath) {
    return QString::fromUtf8(localPath != nullptr ? localPath : "");
}

std::string AfxPathFromQString(const QString& path) {
    return path.toUtf8().toStdString();
}

std::string AfxAbsolutePath(const char* localPath) {
    if (localPath == nullptr || *localPath == '\0') return {};
    return AfxPathFromQString(QFileInfo(AfxPathToQString(localPath)).absoluteFilePath());
}
