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
// the view shows (1) or not (0). The line is taken once the window has kept
// its place and size for half a second: a window manager places (and may
// size) a new window after it shows.
//
// With QUILLET_FIRST_WINDOW_AT="X Y" set as well, the main window is moved
// there (device pixels of the screen) as it shows, as a window manager
// places a new window; at a fractional scale that is where the window's
// edges round.
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMainWindow>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QWindow>
#include <QWidget>

#include <cstdio>
#include <memory>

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

// Moves window to QUILLET_FIRST_WINDOW_AT, if set: "X Y" in device pixels.
void PlaceAsAWindowManager(QWidget* window) {
    const QStringList at = qEnvironmentVariable("QUILLET_FIRST_WINDOW_AT").split(' ');
    if (at.size() != 2 || window->windowHandle() == nullptr) return;
    const qreal scale = window->windowHandle()->devicePixelRatio();
    window->move(qRound(at[0].toDouble() / scale), qRound(at[1].toDouble() / scale));
}

// Reports window once its place and size have stayed the same for half a
// second (at most ten seconds after it showed), then ends the program.
void ReportWhenSettled(const QPointer<QWidget>& window) {
    auto* timer = new QTimer(QCoreApplication::instance());
    auto last = std::make_shared<QRect>();
    auto still = std::make_shared<int>(0);
    auto ticks = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [=] {
        if (!window) {
            QCoreApplication::exit(0);
            return;
        }
        const QRect now = window->frameGeometry();
        *still = now == *last ? *still + 1 : 0;
        *last = now;
        if (*still >= 5 || ++*ticks >= 100) {
            timer->stop();
            ReportWindow(window);
            QCoreApplication::exit(0);
        }
    });
    timer->start(100);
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
            const bool report = qEnvironmentVariableIsSet("QUILLET_REPORT_FIRST_WINDOW");
            const QPointer<QWidget> window(static_cast<QWidget*>(watched));
            if (report) PlaceAsAWindowManager(window);
            // Queued, so the window finishes showing first. exit() ends every
            // running event loop: a message box's as well as the main one.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [window, report] {
                    if (window && report) {
                        ReportWhenSettled(window);
                        return;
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
