// Quillet's entry point. The application object, theApp (Quillet.cpp), is
// constructed before main() runs; main() hands the program's resources to
// the framework and passes control to the framework's entry point.
//
// QUILLET_EXIT_AFTER_SHOW (any non-empty value) makes the program end as
// soon as its first window has been shown: the main window, or a message box
// shown before it (which is then closed unanswered, as Esc would). The
// start-up benchmark times the program to its first shown window with it, and
// the process tests use it to run the program where nobody can close a
// window. Nothing else changes: start-up and the exit step run as usual.
#include <csignal>

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include "CWinApp.h"
#include "QuilletResources.h"

namespace {
// Watches every object of the application for the first window shown.
// Owned by the application object; removes itself after it has fired.
class ExitAfterFirstShow final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->isWindow()) {
            QCoreApplication::instance()->removeEventFilter(this);
            // Queued, so the window finishes showing first. exit() ends every
            // running event loop: a message box's as well as the main one.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
        }
        return false;
    }
};

// Runs inside the Qt application's constructor (qAddPreRoutine).
void InstallExitAfterFirstShow() {
    QCoreApplication* app = QCoreApplication::instance();
    app->installEventFilter(new ExitAfterFirstShow(app));
}
}  // namespace

int main(int argc, char* argv[]) {
#ifdef SIGXFSZ
    // Under a file-size limit a write past it must fail (EFBIG) and take the
    // normal failure path, not end the program with its files half written.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    AfxSetResources(&QuilletResources());
    if (!qEnvironmentVariableIsEmpty("QUILLET_EXIT_AFTER_SHOW")) qAddPreRoutine(&InstallExitAfterFirstShow);
    return AfxWinMain(argc, argv);
}
