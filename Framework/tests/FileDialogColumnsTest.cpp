// Qt's own file dialog, as the Open and Save As commands show it where the
// system has none of its own: a file's size, type and date show whole (no
// "58....KiB"), inside the list, beside room for its name.
#include <QAbstractItemModel>
#include <QFile>
#include <QFileDialog>
#include <QFontMetrics>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <cstdio>

#include "AfxFileDialog.h"
#include "WidgetShot.h"

namespace {

bool WriteFile(const QString& path, qint64 size) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(QByteArray(size, 'x')) == size;
}

TEST(FileDialogColumns, ShowAFilesSizeTypeAndDateWhole) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(WriteFile(folder.filePath("report.bin"), 60000));  // 58.6 KiB
    ASSERT_TRUE(WriteFile(folder.filePath("a memo list with a rather long name.txt"), 10));

    QFileDialog dialog(nullptr, QStringLiteral("Save As"), folder.path());
    dialog.setOption(QFileDialog::DontUseNativeDialog);  // what Linux shows
    AfxFitFileDialogColumns(dialog);
    dialog.show();
    auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(view, nullptr);
    const QAbstractItemModel* model = view->model();
    // The model reads the folder in the background.
    QTRY_COMPARE_WITH_TIMEOUT(model->rowCount(view->rootIndex()), 2, 10000);

    int row = 0;
    while (model->index(row, 0, view->rootIndex()).data().toString() != "report.bin")
        ++row;
    const QHeaderView* header = view->header();
    const QAbstractItemView* cells = view;  // Qt's measure of a column's cells is public here
    // The columns follow what was read, once the dialog has fitted them to
    // it: wait for that (the checks below say what is wrong if it never
    // comes), not for a time.
    const auto fitted = [&] {
        for (int column = 1; column <= 3; ++column) {
            if (model->index(row, column, view->rootIndex()).data().toString().isEmpty() ||
                header->sectionSize(column) < cells->sizeHintForColumn(column))
                return false;
        }
        return true;
    };
    EXPECT_TRUE(QTest::qWaitFor(fitted, 10000)) << "the columns were never fitted to the files";
    for (int column = 1; column <= 3; ++column) {
        const QString text = model->index(row, column, view->rootIndex()).data().toString();
        SCOPED_TRACE(text.toStdString());
        std::printf("column %d \"%s\": needs %d px, has %d px\n", column, qPrintable(text),
                    cells->sizeHintForColumn(column), header->sectionSize(column));
        EXPECT_FALSE(text.isEmpty());
        // Qt's own measure of what a cell needs to show its text unshortened.
        EXPECT_GE(header->sectionSize(column), cells->sizeHintForColumn(column));
        EXPECT_LE(header->sectionViewportPosition(column) + header->sectionSize(column),
                  view->viewport()->width())
            << "not all in sight";
    }
    EXPECT_GE(header->sectionSize(0),
              QFontMetrics(view->font()).horizontalAdvance(QString(20, u'n')));
    SaveWidgetPng(&dialog, ScreenshotPath("file-dialog.png"));
}

}  // namespace
