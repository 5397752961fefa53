// AfxFileDialog: the framework's Open and Save As dialogs, titled "Open" and
// "Save As", offering the one filter "All Files". They go through the modal
// hooks (AfxModal.h), so a test answers them in advance.
#pragma once

#include <string>

// Asks for a file name. open: the Open dialog (the file must exist); else
// Save As, proposing proposedName and asking before it replaces a file. The
// dialog starts in startFolder (the current folder when empty).
// Returns true with the chosen path, false when the user cancelled.
bool AfxPromptFileName(bool open, const std::string& proposedName, std::string& chosenPath,
                       const std::string& startFolder = std::string());
