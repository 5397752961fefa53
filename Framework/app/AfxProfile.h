// AfxProfile: where the application's settings live. With a registry key
// (CWinApp::SetRegistryKey) that is, on Windows, the registry key
// HKEY_CURRENT_USER\Software\<key>\<application>, and elsewhere an INI file
// <XDG config folder>/<key>/<application>.ini. Without a key it is an INI
// file <config folder>/<application>.ini on every system.
//
// Settings are opened on demand and closed again at once, so nothing here
// outlives a call and nothing needs the Qt application object to exist.
//
// Qt opens an INI file by its name as soon as the settings are made, and
// waits on a FIFO there for ever; so the file is checked through the file
// layer first (AfxCheckFileForQt: nothing there, or a regular file under the
// shared-folder rule), and settings whose file fails the check are not
// opened at all.
#pragma once

#include <memory>
#include <string>

class QSettings;

struct AfxProfileName {
    std::string registryKey;  // empty: no registry key, a plain INI file
    std::string appName;
};

// The INI file that holds profile's settings (UTF-8), or "" where they live
// in the registry. Nothing is opened.
std::string AfxProfileFile(const AfxProfileName& profile);

// Whether the settings of profile may be opened (see above); false with the
// reason when their file is one Qt must not open. Always true for the registry.
bool AfxCheckProfile(const AfxProfileName& profile, std::string& reason);

// The settings store for profile, freshly opened; the caller owns it. Null
// when AfxCheckProfile refuses the file (nothing was opened then).
std::unique_ptr<QSettings> AfxOpenProfile(const AfxProfileName& profile);

// Deletes the application's settings: the INI file (and the key's folder when
// nothing else is left in it), or on Windows the application's registry key
// (and the registry key above it when it is left empty). Returns false with
// a reason when something could not be removed, or when the INI file's name
// holds something that is not a settings file (AfxCheckProfile), which is
// left alone; a profile that does not exist is removed already.
bool AfxRemoveProfile(const AfxProfileName& profile, std::string& reason);
