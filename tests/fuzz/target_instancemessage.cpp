// The message a later start hands to the running program, read from a socket: any bytes are
// refused or give a command line that reads back as itself.

#include "FuzzTargets.h"
#include "uInstanceMessage.h"

namespace {

void Run(std::string_view data) {
    const std::optional<TCommandLine> commandLine = DecodeInstanceMessage(data);
    if (!commandLine)
        return;
    FuzzCheck(commandLine->Action == caRun, "a message only runs");
    for (const std::string& file : commandLine->VerifyFiles)
        FuzzCheck(!file.empty(), "a checksum file has a name");
    const std::optional<std::string> again = EncodeInstanceMessage(*commandLine);
    FuzzCheck(again.has_value(), "what was read can be written");
    const std::optional<TCommandLine> back = DecodeInstanceMessage(*again);
    FuzzCheck(back && back->Paths == commandLine->Paths &&
                  back->VerifyFiles == commandLine->VerifyFiles &&
                  back->ChooseVerifyFiles == commandLine->ChooseVerifyFiles &&
                  back->IgnoreMissing == commandLine->IgnoreMissing,
              "a message reads back as itself");
}

const TFuzzRegistration Registration("instancemessage", Run);

} // namespace
