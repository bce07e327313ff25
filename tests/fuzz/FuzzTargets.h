#pragma once

// The fuzz targets: each gets whole inputs and checks what must hold for every one of them. A
// libFuzzer program runs one target; the replay test runs every committed input of every target.

#include <stdexcept>
#include <string_view>
#include <vector>

/// One target: its name (also the name of its corpus folder) and the function that takes an input.
struct TFuzzTarget {
    const char* Name;
    void (*Run)(std::string_view data);
};

/// Every target linked into this program.
const std::vector<TFuzzTarget>& FuzzTargets();

/// Registers a target; a static object of the target's own source file makes one.
struct TFuzzRegistration {
    TFuzzRegistration(const char* name, void (*run)(std::string_view data));
};

/// A property of the code under test did not hold: the input is a finding.
class EFuzzFinding : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

/// Raises EFuzzFinding naming `what` unless `holds`.
void FuzzCheck(bool holds, const char* what);
