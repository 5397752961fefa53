// QuilletSandbox: the folders one window test works in. A temporary folder
// holds drive C (with the handheld user's folder) and a working folder;
// Enter points QUILLET_DRIVE_C at the one (and, for Windows, where that
// variable plays no part, the store's test override) and makes the other the
// working folder, Leave puts both back as they were.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include "DrivePath.h"

class QuilletSandbox {
public:
    // Creates the folders and moves in; false when any step failed.
    bool Enter() {
        if (!dir_.isValid()) return false;
        savedDriveC_ = qgetenv("QUILLET_DRIVE_C");
        savedWorkDir_ = QDir::currentPath();
        const QString driveC = dir_.path() + "/drive_c";
        if (!QDir().mkpath(driveC + "/Palm/UserA/ostrel") || !QDir().mkpath(WorkDir()))
            return false;
        // The variable goes through the C runtime's narrow environment (the
        // ANSI code page on Windows); the folder handed over directly is a
        // UTF-8 path, as every path inside the program is.
        qputenv("QUILLET_DRIVE_C", driveC.toLocal8Bit());
        SetDriveCFolderForTests(driveC.toUtf8().toStdString());
        entered_ = true;
        return QDir::setCurrent(WorkDir());
    }

    void Leave() {
        if (!entered_) return;
        entered_ = false;
        QDir::setCurrent(savedWorkDir_);
        qputenv("QUILLET_DRIVE_C", savedDriveC_);
        SetDriveCFolderForTests("");
    }

    ~QuilletSandbox() { Leave(); }

    QString Path() const { return dir_.path(); }
    QString WorkDir() const { return dir_.path() + "/work"; }
    QString DriveC() const { return dir_.path() + "/drive_c"; }

private:
    QTemporaryDir dir_;
    QByteArray savedDriveC_;
    QString savedWorkDir_;
    bool entered_ = false;
};
