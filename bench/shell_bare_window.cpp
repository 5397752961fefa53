// The baseline of the start-up benchmark: the least a Qt program does to
// show a main window like Quillet's (the same menu bar, an icon-less title,
// and a form with the same widgets in the same places: the memo list, a
// QListView over a QStringListModel; the memo text, a QPlainTextEdit; six
// buttons and two labels, in the system's sans-serif at 8 points, placed in
// dialog units as the framework places them), ending as soon as the window
// has been shown, exactly as Quillet does when run as
// quillet_exit_after_show.
#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QListView>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringListModel>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QMainWindow window;
    const char* const menus[][13] = {
        {"&File", "&New\tCtrl+N", "&Open...\tCtrl+O", "&Save\tCtrl+S", "Save &As...", "-",
         "&Print...\tCtrl+P", "Print Pre&view", "P&rint Setup...", "-", "Recent File", "-",
         "E&xit"},
        {"&Edit", "&Undo\tCtrl+Z", "-", "Cu&t\tCtrl+X", "&Copy\tCtrl+C", "&Paste\tCtrl+V"},
        {"&Help", "&About Quillet..."},
    };
    for (const auto& menu : menus) {
        QMenu* popup = window.menuBar()->addMenu(QString::fromLatin1(menu[0]));
        for (const char* const* item = menu + 1; item != menu + 13 && *item != nullptr; ++item) {
            if (QLatin1String(*item) == QLatin1String("-")) {
                popup->addSeparator();
            } else {
                popup->addAction(QString::fromLatin1(*item));
            }
        }
    }
    auto* form = new QWidget;
    form->setMinimumSize(686, 392);
    QFont font(QStringLiteral("sans-serif"), 8);
    font.setStyleHint(QFont::SansSerif);
    form->setFont(font);
    const QFontMetrics metrics(font);
    const int unitX = metrics.averageCharWidth(), unitY = metrics.height();
    auto place = [&](QWidget* widget, int x, int y, int w, int h) {
        widget->setGeometry(x * unitX / 4, y * unitY / 8, w * unitX / 4, h * unitY / 8);
    };
    place(new QPlainTextEdit(form), 197, 24, 188, 157);
    auto* list = new QListView(form);
    list->setModel(new QStringListModel(list));
    place(list, 16, 24, 175, 157);
    const struct {
        const char* text;
        int x, y, w, h;
    } buttons[] = {{"Save Memo", 311, 188, 59, 18},   {"STOP", 27, 206, 62, 20},
                   {"Delete Memo", 248, 188, 59, 18}, {"Save File", 326, 216, 59, 18},
                   {"Load File", 263, 216, 59, 18},   {"Fill In Data", 199, 216, 59, 18}};
    for (const auto& b : buttons)
        place(new QPushButton(QString::fromLatin1(b.text), form), b.x, b.y, b.w, b.h);
    place(new QLabel(QStringLiteral("Memo Text"), form), 197, 14, 36, 8);
    place(new QLabel(QStringLiteral("Memos In File"), form), 16, 14, 44, 8);
    window.setCentralWidget(form);
    window.setWindowTitle(QStringLiteral("Untitled - Quillet"));
    window.show();
    QMetaObject::invokeMethod(
        &app, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    return app.exec();
}
