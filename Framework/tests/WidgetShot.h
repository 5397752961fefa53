// WidgetShot: saves a picture of a widget as a PNG, for looking at windows
// that tests build on the offscreen platform (nothing is on screen there).
//
//   SaveWidgetPng(dialog, ScreenshotPath("fill-dialog.png"));
//
// Screenshots go to $AFX_SCREENSHOT_DIR when set, else to the build tree's
// "screenshots" folder.
#pragma once

#include <QString>

class QWidget;

// The path of a screenshot file called name in the screenshot folder.
QString ScreenshotPath(const QString& name);

// Renders widget (with its children, also while hidden) and writes it to
// path as PNG, creating the folder. Returns false, with the reason in *error
// when given, if the picture is empty or cannot be written.
bool SaveWidgetPng(QWidget* widget, const QString& path, QString* error = nullptr);
