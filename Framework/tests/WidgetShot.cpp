/*
 * Saves pictures of widgets for offscreen tests. ScreenshotPath picks the folder, from an
 * environment variable or a build-time default, and SaveWidgetPng grabs the widget and writes a
 * PNG there, passing the reason for any failure back through an optional string.
 */
#include "WidgetShot.h"

#include <QDir>
#include <QFileInfo>
#include <QPixmap>
#include <QWidget>

#ifndef AFX_SCREENSHOT_DEFAULT_DIR
#define AFX_SCREENSHOT_DEFAULT_DIR "screenshots"
#endif

QString ScreenshotPath(const QString& name) {
    QString dir = qEnvironmentVariable("AFX_SCREENSHOT_DIR");
    if (dir.isEmpty()) dir = QStringLiteral(AFX_SCREENSHOT_DEFAULT_DIR);
    return QDir(dir).filePath(name);
}

bool SaveWidgetPng(QWidget* widget, const QString& path, QString* error) {
    // Stores the reason only when the caller asked for it and returns false, so each check below
    // can end in one line.
    auto fail = [error](const QString& why) {
        if (error) *error = why;
        return false;
    };
    if (widget == nullptr) return fail(QStringLiteral("no widget"));
    // Lay out a widget that was never shown, so the picture matches the
    // window it would be.
    widget->ensurePolished();
    const QPixmap picture = widget->grab();
    // grab() returns a null pixmap for a widget of zero size.
    if (picture.isNull()) return fail(QStringLiteral("the widget has no size"));
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        return fail(QStringLiteral("cannot create the folder of ") + path);
    }
    if (!picture.save(path, "PNG")) return fail(QStringLiteral("cannot write ") + path);
    return true;
}
