// AfxFileLayer: how the framework reaches the file layer (SafeFile) for the
// files it opens itself: a document to open, a file Qt is about to open by
// name (the settings file), and the reason of the layer's messages in the
// form the framework's messages show it.
//
// Nothing here keeps state; every call works on what the layer opened, so a
// FIFO, a device or a stranger's link in a shared folder is refused without
// the program ever waiting on it.
#pragma once

#include <string>

class QFile;

// Opens the existing file at path (UTF-8) for reading through the layer: a
// regular file only, never waiting on a FIFO, and under the shared-folder
// rule for links. On success file holds the open file (it closes it); Qt
// never opens the path itself. false: reason says why, in a form fit to
// follow "Could not open ...".
bool AfxOpenFileForReading(const std::string& path, QFile& file, std::string& reason);

// Checks a path that Qt is about to open, read and replace by its own name
// (the settings file): nothing there, or a regular file that passes the
// shared-folder rule for a replace. false: reason says why; Qt must not
// open the path then (a FIFO there would keep it waiting for ever).
bool AfxCheckFileForQt(const std::string& path, std::string& reason);

// The reason of a message of the layer that begins with path ("path:
// reason"), without the path; the whole message when it begins otherwise
// (a link's target named after the path, say).
std::string AfxReasonAfterPath(const std::string& message, const std::string& path);

// reason as a sentence of a message: its first letter a capital, a full stop
// at its end ("No such file or directory."); the layer's and Qt's reasons
// come without. An empty reason reads "Unknown error.".
std::string AfxReasonSentence(std::string reason);
