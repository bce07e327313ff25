#include "uClipboardMatch.h"

#include "Translations.h"

#include "uText.h"

#include <algorithm>

namespace {

/// A digest with blanks around is short; a longer text (a copied page) is no digest, and is not
/// searched through.
constexpr std::size_t MaxDigestTextSize = 4096;

} // namespace

std::string_view DigestInText(std::string_view text) {
    if (text.size() > MaxDigestTextSize)
        return {};
    const std::string_view digest = TrimControlAndBlank(text);
    if (HashTypesOfDigestLength(digest.size()) == 0 ||
        !std::all_of(digest.begin(), digest.end(), IsHexDigit))
        return {};
    return digest;
}

TClipboardMatch MatchClipboardText(std::string_view clipboardText, const THashList& shown) {
    TClipboardMatch match;
    const std::string_view digest = DigestInText(clipboardText);
    if (digest.empty())
        return match;
    match.HoldsDigest = true;
    for (int t = FirstHashType; t <= LastHashType; ++t) {
        const auto type = static_cast<THashType>(t);
        if (shown.HasHash(type) && EqualIgnoringAsciiCase(shown.GetHash(type), digest))
            match.Matching |= HashTypeBit(type);
    }
    return match;
}

std::string ClipboardMatchText(const TClipboardMatch& match) {
    // Short: the status panel of a window at its narrowest holds about twenty characters.
    if (match.Matching == 0)
        return Tr("TClipboardMatch", "Clipboard: no match");
    std::string names;
    for (int t = FirstHashType; t <= LastHashType; ++t) {
        if (InSet(match.Matching, static_cast<THashType>(t)))
            names += (names.empty() ? "" : ", ") + HashTypeDisplayName(static_cast<THashType>(t));
    }
    return TrQ("TClipboardMatch", "Clipboard: %1").arg(QString::fromStdString(names)).toStdString();
}
