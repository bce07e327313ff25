// The settings reader takes any text; what it loads is saved and reads back to the same file.

#include "FuzzTargets.h"
#include "uConfig.h"

namespace {

std::string Saved(const TConfig& config) {
    TMemoryStream stream;
    config.SaveToStream(stream);
    return stream.Data;
}

void Run(std::string_view data) {
    TConfig config;
    config.SetDefaults();
    TMemoryStream input{std::string(data)};
    config.LoadFromStream(input);
    FuzzCheck(config.SaveLogHashType >= htNone && config.SaveLogHashType <= LastHashType,
              "the saved hash type is a type");
    FuzzCheck(config.SaveLogVerifyFormat >= vfNone && config.SaveLogVerifyFormat <= vfSum,
              "the format is a format");

    const std::string first = Saved(config);
    TConfig again;
    again.SetDefaults();
    TMemoryStream stream(first);
    again.LoadFromStream(stream);
    FuzzCheck(Saved(again) == first, "a saved file reads back to itself");
}

const TFuzzRegistration Registration("settings", Run);

} // namespace
