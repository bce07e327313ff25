// Settings of random values are saved and read back: every value the file can hold survives.

#include "FuzzTargets.h"
#include "uConfig.h"

namespace {

void Run(std::string_view data) {
    // The first four bytes choose the flags and type bits, and the rest becomes the file name; a
    // shorter input has nothing to check.
    if (data.size() < 4) {
        return;
    }
    const auto byte = [&](std::size_t index) { return static_cast<unsigned char>(data[index]); };
    TConfig config;
    config.UpperCaseHash = (byte(0) & 1) != 0;
    config.SaveLogUseFullPath = (byte(0) & 2) != 0;
    config.MatchClipboard = (byte(0) & 32) != 0;
    // Byte 0 shifted by two is 0 to 63, and modulo 3 gives 0, 1 or 2: 0x2C gives 11 % 3 = 2.
    config.SaveLogVerifyFormat = static_cast<TVerificationFormat>((byte(0) >> 2) % 3);
    config.SaveLogHashType = static_cast<THashType>(byte(1) % (LastHashType + 1));
    // Byte 2 fills bits 0 to 7, byte 3 bits 8 to 15 and byte 1 bits 16 to 23; the mask keeps only
    // bits of AllHashTypes.
    config.HashTypes = (static_cast<THashTypes>(byte(2)) | static_cast<THashTypes>(byte(3)) << 8 |
                        static_cast<THashTypes>(byte(1)) << 16) &
                       AllHashTypes();
    config.MoreHashRows = (static_cast<THashTypes>(byte(3)) << 11) & MoreHashTypes();
    config.SaveLogFileName = std::string(data.substr(4));

    TMemoryStream stream;
    config.SaveToStream(stream);
    TConfig loaded;
    loaded.SetDefaults();
    // A name the load must overwrite: left as it is, it would match neither the saved name nor
    // empty.
    loaded.SaveLogFileName = "unchanged";
    // Rewinds, so that loading reads what was just written.
    stream.Position = 0;
    loaded.LoadFromStream(stream);

    FuzzCheck(loaded.UpperCaseHash == config.UpperCaseHash, "UpperCaseHash survives");
    FuzzCheck(loaded.SaveLogUseFullPath == config.SaveLogUseFullPath, "UseFullPath survives");
    FuzzCheck(loaded.MatchClipboard == config.MatchClipboard, "MatchClipboard survives");
    FuzzCheck(loaded.SaveLogVerifyFormat == config.SaveLogVerifyFormat, "VerifyFormat survives");
    FuzzCheck(loaded.SaveLogHashType == config.SaveLogHashType, "HashType survives");
    FuzzCheck(loaded.HashTypes == config.HashTypes, "HashTypes survive");
    FuzzCheck(loaded.MoreHashRows == config.MoreHashRows, "MoreHashRows survive");
    // A path that could not be read back as it is is not stored at all: never another path.
    FuzzCheck(loaded.SaveLogFileName == config.SaveLogFileName || loaded.SaveLogFileName.empty(),
              "FileName survives or is not stored");
}

const TFuzzRegistration Registration("settings_roundtrip", Run);

} // namespace
