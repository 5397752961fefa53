// main() for every test program that touches widgets: a QApplication on the
// offscreen platform, settings and drive C in fresh temporary folders, and
// scripted modals so that no test can ever block on a dialog.
#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "AfxModal.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir sandbox;
    if (!sandbox.isValid()) return 2;
    qputenv("XDG_CONFIG_HOME", (sandbox.path() + "/config").toLocal8Bit());
    qputenv("QUILLET_DRIVE_C", (sandbox.path() + "/drive_c").toLocal8Bit());

    QApplication app(argc, argv);
    AfxTest::EnableScriptedModals(true);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
