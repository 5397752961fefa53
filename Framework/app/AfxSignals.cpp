#include "AfxSignals.h"

#ifndef _WIN32

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

int g_pipe[2] = {-1, -1};

extern "C" void OnTerminationSignal(int signal) {
    const auto byte = static_cast<char>(signal);
    // Nothing to do when the pipe is full: a request is already waiting.
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
}

// Answers the open modal windows as Esc would, then closes once none is left.
void CloseWhenNoModal(const std::function<void()>& close) {
    if (QWidget* modal = QApplication::activeModalWidget()) {
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
        QTimer::singleShot(10, qApp, [close] { CloseWhenNoModal(close); });
        return;
    }
    close();
}

}  // namespace

void AfxCloseOnTerminationSignals(std::function<void()> close) {
    static std::function<void()> s_close;
    static QPointer<QSocketNotifier> s_notifier;
    s_close = std::move(close);
    if (g_pipe[0] == -1) {
        if (::pipe(g_pipe) != 0) {
            g_pipe[0] = g_pipe[1] = -1;
            return;
        }
        for (int fd : g_pipe)
            ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        ::fcntl(g_pipe[1], F_SETFL, O_NONBLOCK);
    }
    // One reader per Qt application (a new one after the old has gone).
    if (s_notifier == nullptr && qApp != nullptr) {
        s_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, qApp);
        QObject::connect(s_notifier, &QSocketNotifier::activated, qApp, [] {
            char byte = 0;
            if (::read(g_pipe[0], &byte, 1) == 1 && s_close) CloseWhenNoModal(s_close);
        });
    }

    struct sigaction action = {};
    action.sa_handler = &OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    // The first request closes gracefully; the handler then gives way to
    // the default, so a second one ends a program that hangs.
    action.sa_flags = static_cast<int>(SA_RESTART) | static_cast<int>(SA_RESETHAND);
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signal, &action, nullptr);
}

#else

void AfxCloseOnTerminationSignals(std::function<void()>) {}

#endif
