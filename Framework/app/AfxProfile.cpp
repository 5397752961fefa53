#include "AfxProfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QString>

#include "AfxFileLayer.h"
#include "AfxPath.h"
#include "ThisSystem.h"

namespace {
// The profile's names are UTF-8.
QString FromUtf8(const std::string& s) {
    return QString::fromStdString(s);
}

// Only Windows has a registry; elsewhere the profile is always a file.
bool UsesRegistry(const AfxProfileName& profile) {
    return kThisSystemIsWindows && !profile.registryKey.empty();
}

// Qt's INI file of the user for profile: <config>/<key>/<app>.ini, or
// <config>/<app>.ini without a key (QSettings names the file after the
// organisation when the application part is empty).
std::unique_ptr<QSettings> UserScopeIni(const AfxProfileName& profile) {
    if (profile.registryKey.empty()) {
        return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                           FromUtf8(profile.appName), QString());
    }
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                       FromUtf8(profile.registryKey), FromUtf8(profile.appName));
}
}  // namespace

std::string AfxProfileFile(const AfxProfileName& profile) {
    if (UsesRegistry(profile)) return std::string();
    if constexpr (kThisSystemIsWindows) {
        // Qt keeps the user's INI files in the roaming application data
        // folder; only Qt knows it, and a name there is never a FIFO.
        return AfxPathFromQString(UserScopeIni(profile)->fileName());
    }
    // The XDG config folder, as Qt names it for the user's INI files.
    QString file = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (!profile.registryKey.empty()) file += QLatin1Char('/') + FromUtf8(profile.registryKey);
    file += QLatin1Char('/') + FromUtf8(profile.appName) + QStringLiteral(".ini");
    return AfxPathFromQString(file);
}

bool AfxCheckProfile(const AfxProfileName& profile, std::string& reason) {
    const std::string file = AfxProfileFile(profile);
    return file.empty() || AfxCheckFileForQt(file, reason);
}

std::unique_ptr<QSettings> AfxOpenProfile(const AfxProfileName& profile) {
    if (UsesRegistry(profile)) {
        return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                           FromUtf8(profile.registryKey),
                                           FromUtf8(profile.appName));
    }
    std::string refused;
    if (!AfxCheckProfile(profile, refused)) return nullptr;
    if constexpr (kThisSystemIsWindows) return UserScopeIni(profile);
    // Exactly the file that was checked, and no other: Qt's fallbacks (a file
    // for the whole organisation, the system's folders) would be opened by
    // name unchecked.
    return std::make_unique<QSettings>(AfxPathToQString(AfxProfileFile(profile).c_str()),
                                       QSettings::IniFormat);
}

bool AfxRemoveProfile(const AfxProfileName& profile, std::string& reason) {
    if (UsesRegistry(profile)) {
        const QString software = QStringLiteral("HKEY_CURRENT_USER\\Software\\");
        {
            QSettings keyLevel(software + FromUtf8(profile.registryKey), QSettings::NativeFormat);
            keyLevel.remove(FromUtf8(profile.appName));
            keyLevel.sync();
            if (keyLevel.status() != QSettings::NoError) {
                reason = "the registry key could not be deleted";
                return false;
            }
            if (!keyLevel.childGroups().isEmpty() || !keyLevel.childKeys().isEmpty()) return true;
        }
        QSettings softwareLevel(QStringLiteral("HKEY_CURRENT_USER\\Software"),
                                QSettings::NativeFormat);
        softwareLevel.remove(FromUtf8(profile.registryKey));
        return true;
    }

    QString fileName;
    {
        // Emptying through QSettings first keeps its in-process cache of the
        // file in step with the disk.
        std::unique_ptr<QSettings> settings = AfxOpenProfile(profile);
        if (!settings) {
            std::string refused;
            AfxCheckProfile(profile, refused);
            reason = "the settings file " + AfxProfileFile(profile) + " was left alone: " + refused;
            return false;
        }
        settings->clear();
        settings->sync();
        fileName = settings->fileName();
    }
    if (QFileInfo::exists(fileName) && !QFile::remove(fileName)) {
        reason = "the file " + fileName.toLocal8Bit().toStdString() + " could not be deleted";
        return false;
    }
    if (!profile.registryKey.empty()) {
        // The key's folder goes too once it is empty; rmdir refuses otherwise.
        const QDir folder = QFileInfo(fileName).dir();
        if (folder.dirName() == FromUtf8(profile.registryKey)) QDir().rmdir(folder.path());
    }
    return true;
}
