#include "Exception.h"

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

std::string SystemErrorText(int error) {
    char buffer[256];
    // The GNU strerror_r returns the text, which may or may not be in the buffer.
    return ::strerror_r(error, buffer, sizeof buffer);
}

std::string ExceptionReason(const std::exception& error) {
    const auto* own = dynamic_cast<const Exception*>(&error);
    return own ? own->Reason : std::string();
}
