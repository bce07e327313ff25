#pragma once

#include "uDigestor.h"

#include <string>
#include <string_view>

/// How a digest the user copied (from a download page, say) compares with the digests shown.
struct TClipboardMatch {
    /// The text is one digest.
    bool HoldsDigest = false;
    /// The types whose shown digest is the copied one.
    THashTypes Matching = 0;
};

/// The digest `text` holds when it holds nothing else: the hexadecimal digits of one hash type's
/// digest length, in either case, with blanks and line breaks around. Empty otherwise.
std::string_view DigestInText(std::string_view text);

/// Compares the digest that `clipboardText` holds with each digest of `shown` of its length, over
/// every type of the type table, without regard to letter case.
TClipboardMatch MatchClipboardText(std::string_view clipboardText, const THashList& shown);

/// The status text for a comparison: "Clipboard: SHA256" (the names of the types that match), or
/// "Clipboard: no match".
std::string ClipboardMatchText(const TClipboardMatch& match);
