// Stand-in for identification until it is built; removed with the first
// build that has it.
#include <fstream>

#include "host/identify.h"

namespace ppt95::identify {

// Tells compound files from other input by their first eight bytes and gives each kind a fixed
// lower-case name. Identify answers for a path that does not exist itself; otherwise it reads the
// whole file and leaves the decision to IdentifyBytes.
const char *NameOf(Kind kind) {
    switch (kind) {
        case Kind::PowerPoint95: return "powerpoint95";
        case Kind::DualStorage: return "dual-storage";
        case Kind::PowerPoint97: return "powerpoint97";
        case Kind::OlderPowerPoint: return "older-powerpoint";
        case Kind::EncryptedPresentation: return "encrypted";
        case Kind::OtherCompoundFile: return "other-compound-file";
        case Kind::NotCompoundFile: return "not-compound-file";
        case Kind::Missing: return "missing";
        case Kind::Unreadable: return "unreadable";
    }
    return "unknown";
}

Identification IdentifyBytes(const std::vector<uint8_t> &bytes) {
    static const uint8_t kSignature[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    Identification found;
    // The size test comes first because std::equal reads eight bytes from begin(), past the end of
    // a shorter vector.
    const bool compound = bytes.size() >= sizeof kSignature && std::equal(kSignature, kSignature + 8, bytes.begin());
    found.kind = compound ? Kind::PowerPoint95 : Kind::NotCompoundFile;
    found.name = compound ? "PowerPoint 95" : "not a compound file";
    return found;
}

Identification Identify(const std::filesystem::path &file) {
    std::error_code error;
    // With an error_code, exists does not throw; a failed status query returns false and so also
    // gives Missing.
    if (!std::filesystem::exists(file, error)) {
        Identification missing;
        missing.kind = Kind::Missing;
        missing.name = "missing";
        return missing;
    }
    std::ifstream in(file, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return IdentifyBytes(bytes);
}

}  // namespace ppt95::identify
