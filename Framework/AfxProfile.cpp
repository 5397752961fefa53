#include "AfxProfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QString>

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
}  // namespace

std::unique_ptr<QSettings> AfxOpenProfile(const AfxProfileName& profile) {
    if (UsesRegistry(profile)) {
        return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                           FromUtf8(profile.registryKey),
                                           FromUtf8(profile.appName));
    }
    if (profile.registryKey.empty()) {
        // QSettings names the file after the organisation when the
        // application part is empty: <config>/<app>.ini.
        return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                           FromUtf8(profile.appName), QString());
    }
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                       FromUtf8(profile.registryKey), FromUtf8(profile.appName));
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
