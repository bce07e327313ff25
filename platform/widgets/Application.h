#pragma once

#include <QApplication>

#include <exception>
#include <functional>

/// The application object of the program: its general error handler shows every error that
/// escapes an event handler (a user action, a posted message) in an error box and goes on.
class TApplication : public QApplication {
    Q_OBJECT
public:
    /// Makes ShowException the general error handler (Exception.h) while it lives.
    TApplication(int& argc, char** argv);
    ~TApplication() override;

    bool notify(QObject* receiver, QEvent* event) override;

    /// Shows `error` to the user; the general error handler of the program.
    static void ShowException(const std::exception& error);
};

class QWidget;

/// Runs `close` when the desktop session ends (logout) or the system asks the program to end
/// (SIGTERM, SIGHUP, SIGINT): the window's close path, without waiting for anybody to answer a
/// question. The watch lives as long as `window`; one window at a time may have it.
void CloseOnTermination(QWidget* window, const std::function<void()>& close);
