#pragma once

#include <exception>
#include <string>

// The root of the program's exceptions: a message text plus the name of the concrete class, so
// that an error can be reported as "[" + class name + "] " + message.
class Exception : public std::exception {
public:
    explicit Exception(std::string message) : Message(std::move(message)) {}
    /// `reason`: why the system refused, for the user to read below the message.
    Exception(std::string message, std::string reason)
        : Message(std::move(message)), Reason(std::move(reason)) {}
    const char* what() const noexcept override { return Message.c_str(); }
    /// Name of the concrete exception class, as shown to the user.
    virtual const char* ClassName() const noexcept { return "Exception"; }

    std::string Message;
    /// The system's reason ("Permission denied") on its own, for those who show it apart from
    /// the message (which may end with it too); empty when there is none.
    std::string Reason;
};

/// Declares an exception class derived from `base` whose ClassName() is its own name. The
/// arguments are class names, which parentheses would break.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define DIGESTOR_DECLARE_EXCEPTION(name, base)                                                     \
    class name : public base {                                                                     \
    public:                                                                                        \
        using base::base;                                                                          \
        const char* ClassName() const noexcept override { return #name; }                          \
    }
// NOLINTEND(bugprone-macro-parentheses)

/// A file could not be opened (created, or opened for reading).
DIGESTOR_DECLARE_EXCEPTION(EFOpenError, Exception);
/// A stream delivered fewer bytes than asked for, or a write wrote fewer than given.
DIGESTOR_DECLARE_EXCEPTION(EReadError, Exception);
DIGESTOR_DECLARE_EXCEPTION(EWriteError, Exception);

/// The system's text for an errno value, safe to call from any thread.
std::string SystemErrorText(int error);

/// The reason an error carries: its own for ours, none for others.
std::string ExceptionReason(const std::exception& error);

/// Class name of any exception: ours report their own, others their demangled type name.
std::string ExceptionClassName(const std::exception& error);

/// An error text of the form "[class name] message" (as the worker reports errors) without its
/// class name, which tells a user nothing; any other text as it is.
std::string WithoutClassName(const std::string& errorText);

// ---------------------------------------------------------------------------------------------
// The general error handling: where an error ends that escaped a user action or the handling of
// an event. Qt does not let an exception unwind through its signal and event code, so every
// entry point that Qt calls and that may throw runs through Guarded.

/// Shows or records an error; set once by the application.
using TErrorHandler = void (*)(const std::exception& error);
/// Makes `handler` the general error handler; null restores the default, which writes the error
/// to the standard error stream.
void SetErrorHandler(TErrorHandler handler);
/// Hands `error` to the general error handler. Never throws.
void HandleError(const std::exception& error) noexcept;

/// Runs `action`; an error it throws goes to the general error handler instead of further up.
template <class TAction> void Guarded(TAction&& action) noexcept {
    try {
        action();
    } catch (const std::exception& error) {
        HandleError(error);
    } catch (...) {
        HandleError(Exception("Unknown error"));
    }
}
