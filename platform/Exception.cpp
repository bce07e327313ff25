#include "Exception.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

std::string ExceptionClassName(const std::exception& error) {
    if (const auto* own = dynamic_cast<const Exception*>(&error)) {
        return own->ClassName();
    }
    const char* mangled = typeid(error).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(mangled);
}

namespace {

void WriteToStandardError(const std::exception& error) {
    std::fprintf(stderr, "[%s] %s\n", ExceptionClassName(error).c_str(), error.what());
}

std::atomic<TErrorHandler> ErrorHandler{&WriteToStandardError};

} // namespace

void SetErrorHandler(TErrorHandler handler) {
    ErrorHandler = handler != nullptr ? handler : &WriteToStandardError;
}

void HandleError(const std::exception& error) noexcept {
    try {
        ErrorHandler.load()(error);
    } catch (...) {
        // The handler itself failed (no memory for a message box): the error goes where nothing
        // can fail any more.
        WriteToStandardError(error);
    }
}

std::string SystemErrorText(int error) {
    char buffer[256];
    // The GNU strerror_r returns the text, which may or may not be in the buffer.
    return ::strerror_r(error, buffer, sizeof buffer);
}

std::string ExceptionReason(const std::exception& error) {
    const auto* own = dynamic_cast<const Exception*>(&error);
    return own ? own->Reason : std::string();
}

std::string WithoutClassName(const std::string& errorText) {
    const std::size_t end = errorText.find("] ");
    if (!errorText.starts_with('[') || end == std::string::npos ||
        errorText.find_first_of(" []", 1) != end) {
        return errorText;
    }
    return errorText.substr(end + 2);
}
