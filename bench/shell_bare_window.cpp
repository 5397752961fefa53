// The baseline of the start-up benchmark: the least a Qt program does to
// show a main window like Quillet's (the same menu bar, a form-sized central
// widget, an icon-less title), ending as soon as the window has been shown,
// exactly as Quillet does when run as quillet_exit_after_show.
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>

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
    window.setCentralWidget(form);
    window.setWindowTitle(QStringLiteral("Untitled - Quillet"));
    window.show();
    QMetaObject::invokeMethod(
        &app, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    return app.exec();
}
