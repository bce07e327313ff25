// EncodeText in each encoding. Valid UTF-8 is checked against the C library's iconv; any other
// input must still give bytes of the encoding's form, never a crash.

#include "FuzzTargets.h"
#include "uFunctions.h"

#include <QList>
#include <QString>
#include <QStringDecoder>

#include <cerrno>
#include <iconv.h>
#include <map>
#include <optional>

namespace {

std::optional<std::string> IconvRaw(const char* to, const char* from, std::string_view text) {
    // Opening a conversion costs more than a short conversion: each is opened once and reset
    // before every use. The fuzz programs and the replay run on one thread.
    static struct THandles {
        std::map<std::pair<std::string, std::string>, iconv_t> Open;
        ~THandles() {
            for (const auto& [names, handle] : Open) {
                if (handle != reinterpret_cast<iconv_t>(-1)) {
                    iconv_close(handle);
                }
            }
        }
    } handles;
    iconv_t& handle = handles.Open[{to, from}];
    if (handle == nullptr) {
        handle = iconv_open(to, from);
    }
    if (handle == reinterpret_cast<iconv_t>(-1)) {
        throw EFuzzFinding("iconv lacks a conversion");
    }
    iconv(handle, nullptr, nullptr, nullptr, nullptr);
    std::string input(text);
    std::string output(text.size() * 4 + 16, '\0');
    char* in = input.data();
    std::size_t inLeft = input.size();
    char* out = output.data();
    std::size_t outLeft = output.size();
    if (iconv(handle, &in, &inLeft, &out, &outLeft) == static_cast<std::size_t>(-1)) {
        return std::nullopt;
    }
    output.resize(output.size() - outLeft);
    return output;
}

/// `text` converted by iconv; nothing when iconv refuses it. A U+FEFF at the start is kept as
/// the character it is (glibc would drop it as a byte-order mark): it goes through behind a blank.
std::optional<std::string> Iconv(const char* to, const char* from, std::string_view text) {
    const std::optional<std::string> behind = IconvRaw(to, from, " " + std::string(text));
    const std::optional<std::string> blank = IconvRaw(to, from, " ");
    if (!behind || !blank) {
        return std::nullopt;
    }
    return behind->substr(blank->size());
}

// Written out by hand: QString::fromUcs4 drops a lone U+FEFF as a byte-order mark.
std::string Utf8Of(char32_t c) {
    std::string bytes;
    if (c < 0x80) {
        bytes += static_cast<char>(c);
    } else if (c < 0x800) {
        bytes += static_cast<char>(0xC0 | c >> 6);
        bytes += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        bytes += static_cast<char>(0xE0 | c >> 12);
        bytes += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        bytes += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        bytes += static_cast<char>(0xF0 | c >> 18);
        bytes += static_cast<char>(0x80 | (c >> 12 & 0x3F));
        bytes += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        bytes += static_cast<char>(0x80 | (c & 0x3F));
    }
    return bytes;
}

void CheckUtf16(std::string_view text, bool valid) {
    std::string bytes;
    std::string shown;
    EncodeText(std::string(text), teUTF16, bytes, shown);
    FuzzCheck(bytes.size() % 2 == 0, "UTF-16 gives whole code units");
    if (valid) {
        FuzzCheck(Iconv("UTF-16LE", "UTF-8", text) == bytes, "UTF-16 matches iconv");
        FuzzCheck(shown == text, "valid text shows as it is in UTF-16");
    }
}

void CheckAnsi(std::string_view text, bool valid) {
    std::string bytes;
    std::string shown;
    EncodeText(std::string(text), teANSI, bytes, shown);
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    const QList<uint> characters =
        QString(decoder(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())))).toUcs4();
    FuzzCheck(bytes.size() == static_cast<std::size_t>(characters.size()),
              "one Windows-1252 byte per character");
    if (!valid) {
        return;
    }
    // Character by character: what iconv can put into Windows-1252 must be that byte, the rest
    // "?". glibc leaves out the five undefined bytes, which we give the C1 controls of their value.
    for (qsizetype i = 0; i < characters.size(); ++i) {
        const char32_t c = characters[i];
        const auto expected = Iconv("WINDOWS-1252", "UTF-8", Utf8Of(c));
        const bool undefined = c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D;
        const char byte = bytes[static_cast<std::size_t>(i)];
        if (undefined) {
            FuzzCheck(static_cast<unsigned char>(byte) == c, "an undefined byte keeps its control");
        } else if (expected) {
            FuzzCheck(*expected == std::string(1, byte), "Windows-1252 matches iconv");
        } else {
            FuzzCheck(byte == '?', "a character outside Windows-1252 becomes \"?\"");
        }
    }
    std::string decoded;
    for (const char byte : bytes) {
        const unsigned char value = static_cast<unsigned char>(byte);
        const bool undefined =
            value == 0x81 || value == 0x8D || value == 0x8F || value == 0x90 || value == 0x9D;
        const char32_t control = value;
        decoded += undefined ? Utf8Of(control)
                             : Iconv("UTF-8", "WINDOWS-1252", std::string(1, byte)).value_or("");
    }
    FuzzCheck(shown == decoded, "the shown text is what the bytes read as");
}

void Run(std::string_view data) {
    // Decoding refuses what is not UTF-8: overlong forms, surrogates, cut sequences, code points
    // beyond U+10FFFF. (From UTF-8 to UTF-8 glibc only copies, without looking.)
    const bool valid = Iconv("UTF-32LE", "UTF-8", data).has_value();
    std::string bytes;
    std::string shown;
    EncodeText(std::string(data), teUTF8, bytes, shown);
    FuzzCheck(bytes == data && shown == data, "UTF-8 passes through");
    CheckUtf16(data, valid);
    CheckAnsi(data, valid);
}

const TFuzzRegistration Registration("encodetext", Run);

} // namespace
