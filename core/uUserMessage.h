#pragma once

#include <string>
#include <vector>

/// Kind of a line of the messages list, kept with the line.
enum TMessageKind : int {
    mkNone = 0, ///< a detail line
    mkInformation = 1,
    mkWarning = 2,
    mkError = 3,
};

/// What the program tells the user in the messages list: a headline of its kind, the lines below
/// it (a path, a file and its problem), and below those the system's reason, where there is one.
/// Paths stay bytes; a window turns every line into display text.
struct TUserMessage {
    TMessageKind Kind = mkInformation;
    std::string Text;
    std::vector<std::string> Details;
    std::string Reason;
};
