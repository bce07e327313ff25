#pragma once

#include "uCommandLine.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The message by which a later start of the program hands its command line to the one already
// running. Names travel as bytes with their lengths, so that names that are not UTF-8 and names
// with line breaks arrive as they were given:
//
//   "Digestor" (8 bytes), the format's version (4 bytes), the number of items (4 bytes), then
//   each item: its kind (1 byte), its length (4 bytes) and that many bytes.
//
// Numbers are unsigned and little-endian. The kinds: 'F' a file or folder to add, 'V' a checksum
// file to check, 'C' (empty) the user chooses the checksum files, 'I' (empty) entries whose files
// do not exist are left out. The message ends with its last item; anything else makes it
// malformed.

/// The most the running program reads of one message: far more than the longest command line
/// Linux passes to a program (a few MiB), far less than would strain the memory.
constexpr std::size_t MaxInstanceMessageSize = std::size_t{32} << 20;
/// The longest name an item may hold; Linux passes no argument longer than 128 KiB.
constexpr std::size_t MaxInstanceItemSize = std::size_t{1} << 20;

/// The message for the paths, checksum files, the choice of checksum files and the leaving out of
/// missing files of `commandLine`;
/// nothing when a name or the whole is longer than the running program reads.
std::optional<std::string> EncodeInstanceMessage(const TCommandLine& commandLine);

/// The command line a message carries (action caRun); nothing when the message is malformed: a
/// wrong head or version, an unknown kind, a length beyond the message or the limits, a name that
/// holds a NUL byte, an empty checksum file, items missing or bytes left over.
std::optional<TCommandLine> DecodeInstanceMessage(std::string_view message);
