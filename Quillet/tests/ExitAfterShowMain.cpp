// quillet_exit_after_show: Quillet, started exactly as the program starts
// (QuilletStart), ending as soon as its first window has been shown: the
// main window, or a message box shown before it (which is then closed
// unanswered, as Esc would). Start-up and the exit step run as usual.
//
// The process tests run it where nobody can close a window, and the start-up
// benchmark times it from exec to the first shown window and back. It is
// built beside Quillet and never installed.
#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include "QuilletStart.h"

namespace {
// Watches every object of the application for the first window shown.
// Owned by the application object (its Qt parent); removes itself from the
// watch after it has fired.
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
    qAddPreRoutine(&InstallExitAfterFirstShow);
    return QuilletStart(argc, argv);
}
