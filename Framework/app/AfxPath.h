// AfxPath: paths as the framework keeps them, std::string in UTF-8 on every
// system (as the file layer, SafeFile, takes them), and their way to and from
// Qt's QString. Documents, the recent-file list and the command line all keep
// paths so; neither the ANSI code page nor the code page of memo texts ever
// applies to them, so no letter of a folder's name becomes a look-alike.
#pragma once

#include <string>

#include <QString>

// The characters of a UTF-8 path (null counts as empty).
QString AfxPathToQString(const char* localPath);
// The UTF-8 bytes of path.
std::string AfxPathFromQString(const QString& path);
// localPath made absolute against the current folder, with '/' separators
// (Qt's form); an empty path stays empty.
std::string AfxAbsolutePath(const char* localPath);
