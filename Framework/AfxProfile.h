// AfxProfile: where the application's settings live. With a registry key
// (CWinApp::SetRegistryKey) that is, on Windows, the registry key
// HKEY_CURRENT_USER\Software\<key>\<application>, and elsewhere an INI file
// <XDG config folder>/<key>/<application>.ini. Without a key it is an INI
// file <config folder>/<application>.ini on every system.
//
// Settings are opened on demand and closed again at once, so nothing here
// outlives a call and nothing needs the Qt application object to exist.
#pragma once

#include <memory>
#include <string>

class QSettings;

struct AfxProfileName {
    std::string registryKey;  // empty: no registry key, a plain INI file
    std::string appName;
};

// The settings store for profile, freshly opened; the caller owns it.
std::unique_ptr<QSettings> AfxOpenProfile(const AfxProfileName& profile);

// Deletes the application's settings: the INI file (and the key's folder when
// nothing else is left in it), or on Windows the application's registry key
// (and the registry key above it when it is left empty). Returns false with
// a reason when something could not be removed; a profile that does not
// exist is removed already.
bool AfxRemoveProfile(const AfxProfileName& profile, std::string& reason);
