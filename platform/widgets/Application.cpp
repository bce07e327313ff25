/*
 * Installs ShowException as the program's error handler for the application's lifetime, catches
 * any std::exception escaping event delivery in notify, and ties a window's close path to
 * termination requests and to the end of the session.
 */
#include "Application.h"

#include "Exception.h"
#include "MessageBox.h"
#include "Termination.h"

#include <QWidget>

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
    SetErrorHandler(&TApplication::ShowException);
}

TApplication::~TApplication() {
    // Unset here, before the QApplication base goes, since ShowException needs the application for
    // activeWindow.
    SetErrorHandler(nullptr);
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        // The last resort: handlers run through Guarded, so nothing should arrive here.
        HandleError(error);
    }
    // Reached only after a caught error; false tells Qt the event was not handled.
    return false;
}

void TApplication::ShowException(const std::exception& error) {
    ShowErrorBox(activeWindow(), QString::fromUtf8(error.what()),
                 QString::fromUtf8(ExceptionReason(error)));
}

void CloseOnTermination(QWidget* window, const std::function<void()>& close) {
    auto* notifier = new TTerminationNotifier(window);
    // Each lambda holds its own copy of close, and both connections have window as context, so
    // they end when the window is destroyed.
    QObject::connect(notifier, &TTerminationNotifier::Requested, window,
                     [close] { Guarded(close); });
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, window,
                     [close] { Guarded(close); });
}
