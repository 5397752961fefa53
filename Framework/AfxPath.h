// AfxPath: paths as the framework keeps them, std::string in the system's
// local 8-bit file-name encoding (UTF-8 on Linux), and their way to and from
// Qt's QString. Documents, the recent-file list and the command line all keep
// paths so; the code page of memo texts never applies to them.
#pragma once

#include <string>

#include <QString>

// The characters of a local 8-bit path (null counts as empty).
QString AfxPathToQString(const char* localPath);
// The local 8-bit bytes of path.
std::string AfxPathFromQString(const QString& path);
// localPath made absolute against the current folder, with '/' separators
// (Qt's form); an empty path stays empty.
std::string AfxAbsolutePath(const char* localPath);
