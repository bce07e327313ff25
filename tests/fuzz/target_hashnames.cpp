// The parsers of typed names and digests: hash type lists, single names and digest comparison.

#include "FuzzTargets.h"
#include "uDigestor.h"

namespace {

void Run(std::string_view data) {
    const THashTypes set = TextToHashTypes(data);
    FuzzCheck((set & ~(AllHashTypes() | HashTypeBit(htNone))) == 0, "only types are in a set");
    const THashTypes known = set & AllHashTypes();
    FuzzCheck(TextToHashTypes(HashTypesToText(known)) == known, "a set's text reads back");

    const THashType type = NameToHashType(data);
    FuzzCheck(type == htNone || HashTypeToName(type) == data, "a name matches exactly");

    // Two halves of the input as two typed digests.
    const std::string_view a = data.substr(0, data.size() / 2);
    const std::string_view b = data.substr(data.size() / 2);
    FuzzCheck(TDigestor::SameDigest(a, a), "a digest is the same as itself");
    FuzzCheck(TDigestor::SameDigest(a, b) == TDigestor::SameDigest(b, a),
              "comparing digests is symmetric");
}

const TFuzzRegistration Registration("hashnames", Run);

} // namespace
