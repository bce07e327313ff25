// The "text/uri-list" decoder of dropped files: any bytes give local absolute paths, and every
// path survives being percent-encoded into a file URI and decoded again.

#include "DropFiles.h"
#include "FuzzTargets.h"

namespace {

std::string PercentEncode(std::string_view path) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
            (byte >= '0' && byte <= '9') || c == '/' || c == '-' || c == '.' || c == '_') {
            text += c;
        } else {
            text += '%';
            text += digits[byte >> 4];
            text += digits[byte & 15];
        }
    }
    return text;
}

void Run(std::string_view data) {
    const std::vector<std::string> paths =
        UriListToPaths(QByteArray(data.data(), static_cast<qsizetype>(data.size())));
    for (const std::string& path : paths) {
        FuzzCheck(!path.empty() && path.front() == '/', "a dropped path is absolute");
    }

    const std::string path = "/" + std::string(data);
    std::string list =
        "# comment\r\nhttp://example.org/x\r\nfile://" + PercentEncode(path) + "\r\n";
    std::vector<std::string> expected = {path};
    // The short form "file:/path" only for a path that does not start with "//", which would
    // make it "file://host/...".
    if (!path.starts_with("//")) {
        list += "file:" + PercentEncode(path) + "\n";
        expected.push_back(path);
    }
    const std::vector<std::string> back =
        UriListToPaths(QByteArray(list.data(), static_cast<qsizetype>(list.size())));
    FuzzCheck(back == expected, "an encoded path decodes to itself");
}

const TFuzzRegistration Registration("urilist", Run);

} // namespace
