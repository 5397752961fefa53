// quillet_exit_after_show: Quillet, started exactly as the program starts
// (QuilletStart), ending as soon as its first window has been shown: the
// main window, or a message box shown before it (which is then closed
// unanswered, as Esc would). Start-up and the exit step run as usual.
//
// The process tests run it where nobody can close a window, and the start-up
// benchmark times it from exec to the first shown window and back. It is
// built beside Quillet and never installed.
//
// With QUILLET_REPORT_FIRST_WINDOW set, it first prints one line on stdout
// about the main window as it showed (sizes in logical pixels, "W H"):
//   available X Y W H frame X Y W H view W H form W H scrollbars H V
// the screen's free area, the window with its title bar and borders, the
// view inside it, the form the view shows, and whether each scroll bar of
// the view shows (1) or not (0).
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMainWindow>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>

#include <cstdio>

#include "QuilletStart.h"

namespace {
// The report line above for window; nothing when it is not the main window.
void ReportWindow(const QWidget* window) {
    const auto* frame = qobject_cast<const QMainWindow*>(window);
    const auto* view = frame ? qobject_cast<const QScrollArea*>(frame->centralWidget()) : nullptr;
    if (view == nullptr || view->widget() == nullptr) return;
    const QRect area = window->screen()->availableGeometry();
    const QRect outer = window->frameGeometry();
    const QSize form = view->widget()->size();
    std::printf("available %d %d %d %d frame %d %d %d %d view %d %d form %d %d scrollbars %d %d\n",
                area.x(), area.y(), area.width(), area.height(), outer.x(), outer.y(),
                outer.width(), outer.height(), view->width(), view->height(), form.width(),
                form.height(), view->horizontalScrollBar()->isVisible() ? 1 : 0,
                view->verticalScrollBar()->isVisible() ? 1 : 0);
    std::fflush(stdout);
}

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
            const QPointer<QWidget> window(static_cast<QWidget*>(watched));
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [window] {
                    if (window && qEnvironmentVariableIsSet("QUILLET_REPORT_FIRST_WINDOW")) {
                        ReportWindow(window);
                    }
                    QCoreApplication::exit(0);
                },
                Qt::QueuedConnection);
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
