// AfxFileDialog: the framework's Open and Save As dialogs, titled "Open" and
// "Save As", offering the one filter "All Files". They go through the modal
// hooks (AfxModal.h), so a test answers them in advance.
#pragma once

#include <string>

#include "ThisSystem.h"

class QFileDialog;

// The kind of file system whose name patterns a filter is written for.
enum class AfxFileSystemKind { Windows, Posix };

// The file system this program runs on.
inline constexpr AfxFileSystemKind kAfxThisFileSystem =
    kThisSystemIsWindows ? AfxFileSystemKind::Windows : AfxFileSystemKind::Posix;

// The one filter the Open and Save As dialogs offer on that kind of system:
// "All Files (*.*)" on Windows, where "*.*" matches every name, and
// "All Files (*)" elsewhere, where "*.*" would hide names without a dot.
std::string AfxAllFilesFilter(AfxFileSystemKind system = kAfxThisFileSystem);

// Asks for a file name. open: the Open dialog (the file must exist); else
// Save As, proposing proposedName and asking before it replaces a file. The
// dialog starts in startFolder (the current folder when empty).
// Returns true with the chosen path, false when the user cancelled.
bool AfxPromptFileName(bool open, const std::string& proposedName, std::string& chosenPath,
                       const std::string& startFolder = std::string());

// Qt's own file dialog (used where the system has none of its own, as on
// Linux) gives its Size, Type and Date Modified columns the width of a
// sample text with no room for the padding around it, so "58.6 KiB" shows as
// "58....KiB" and a date loses its end. This sizes those columns to what
// they show, gives the Name column the rest, and widens the dialog when it
// shows, if need be, so that a name of 30 letters fits beside them. A dialog
// that shows the system's own does not change.
void AfxFitFileDialogColumns(QFileDialog& dialog);
