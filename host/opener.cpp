#include "host/opener.h"

#include <algorithm>
#include <array>
#include <memory>
#include <system_error>
#include <utility>

#include "host/deadline.h"

namespace ppt95::host {
namespace {

using Bytes = std::vector<uint8_t>;

// How the identification's own account of a file joins the message.
enum class Detail {
    Appended,  // "MESSAGE (DETAIL)"
    Follows,   // "LEAD: DETAIL"
    Replaces,  // "DETAIL": it says all the message does and more
};

struct FailureText {
    FailureFacts facts;
    Detail detail = Detail::Appended;
    const char *lead = "";
};

// 415 for what is not PowerPoint 95 at all, 422 for a presentation that
// cannot be read (or a request it cannot answer), 500 for the server's own
// failures: the distinction extraction clients make between "not this
// parser's", "this parser's, but broken" and "ours".
constexpr int kExitFailed = 1;
const std::array kFailureTexts{
    FailureText{{Failure::None, "", "", 0, 200, ""}},
    FailureText{{Failure::Missing, "missing", "no such file", kExitFailed, 422, "FileNotFoundError"}},
    FailureText{{Failure::Unreadable, "unreadable", "the file cannot be read", kExitFailed, 422, "UnreadableError"}},
    FailureText{{Failure::NotCompoundFile, "not-compound-file", "not a PowerPoint presentation (not a compound file)",
                 kExitFailed, 415, "NotCompoundFileError"},
                Detail::Follows, "not a PowerPoint presentation"},
    FailureText{{Failure::NoPresentationStream, "no-presentation-stream",
                 "a compound file without a \"PowerPoint Document\" stream, so not a PowerPoint presentation",
                 kExitFailed, 415, "NoPresentationStreamError"},
                Detail::Replaces},
    FailureText{{Failure::LaterPowerPoint, "later-powerpoint",
                 "a PowerPoint 97 or later presentation; this program reads PowerPoint 95 presentations", kExitFailed,
                 415, "LaterPowerPointError"}},
    FailureText{{Failure::OlderPowerPoint, "older-powerpoint",
                 "a presentation of a PowerPoint older than PowerPoint 95; this program reads PowerPoint 95 "
                 "presentations",
                 kExitFailed, 415, "OlderPowerPointError"}},
    FailureText{{Failure::Encrypted, "encrypted", "an encrypted presentation, which cannot be read", kExitFailed, 422,
                 "EncryptedError"}},
    FailureText{{Failure::CannotOpen, "cannot-open", "the presentation cannot be opened", kExitFailed, 422,
                 "DamagedError"}},
    FailureText{{Failure::Damaged, "damaged", "a damaged presentation, of which no slide can be read", kExitFailed,
                 422, "DamagedError"}},
    FailureText{{Failure::ReadFailed, "read-failed", "the presentation could not be read to its end", kExitFailed, 422,
                 "ReadFailedError"}},
    FailureText{{Failure::TimedOut, "timed-out", kTimedOutMessage, kExitFailed, 422,
                 "TimedOutError"}},
    FailureText{{Failure::CannotWrite, "cannot-write", "the output cannot be written", kExitFailed, 500,
                 "CannotWriteError"}},
    FailureText{{Failure::NoSuchSlides, "no-such-slides", "none of the slides asked for is in the presentation",
                 kExitFailed, 422, "NoSuchSlidesError"}},
    FailureText{{Failure::Internal, "internal", "internal error", kExitFailed, 500, "InternalError"},
                Detail::Follows, "internal error"},
};

struct KindFailure {
    identify::Kind kind;
    Failure failure;
};

// Two kinds map to None and are read. A kind without an entry is reported as CannotOpen by
// FailureOf.
constexpr std::array kKindFailures{
    KindFailure{identify::Kind::PowerPoint95, Failure::None},
    KindFailure{identify::Kind::DualStorage, Failure::None},
    KindFailure{identify::Kind::PowerPoint97, Failure::LaterPowerPoint},
    KindFailure{identify::Kind::OlderPowerPoint, Failure::OlderPowerPoint},
    KindFailure{identify::Kind::EncryptedPresentation, Failure::Encrypted},
    KindFailure{identify::Kind::OtherCompoundFile, Failure::NoPresentationStream},
    KindFailure{identify::Kind::NotCompoundFile, Failure::NotCompoundFile},
    KindFailure{identify::Kind::Missing, Failure::Missing},
    KindFailure{identify::Kind::Unreadable, Failure::Unreadable},
    KindFailure{identify::Kind::OoxmlPowerPoint, Failure::LaterPowerPoint},
};

const FailureText &TextOf(Failure failure) {
    for (const FailureText &entry : kFailureTexts) {
        if (entry.facts.failure == failure) return entry;
    }
    return kFailureTexts.back();
}

// Clamps instead of failing: 5 bytes from offset 10 of a 12-byte block gives the last 2, and an
// offset past the end gives none. A caller that needs the full count must check the range first.
Bytes Slice(const Bytes &bytes, size_t from, size_t count) {
    from = std::min(from, bytes.size());
    count = std::min(count, bytes.size() - from);
    return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(from),
                 bytes.begin() + static_cast<std::ptrdiff_t>(from + count));
}

// A name the library's reading of the root lacks, of those the file's own directory gives.
bool LibraryLacksAny(const CompoundFile &library, const SalvagedDirectory &own) {
    const std::vector<std::string> names = library.StreamNames();
    for (const size_t index : own.entries.front().children) {
        if (std::find(names.begin(), names.end(), own.entries[index].name) == names.end()) return true;
    }
    return false;
}

// The compound file as the library reads it, unless it cannot, or its own
// structures say the library would read it wrongly or lose part of it: then
// as those structures give it, with the damage named. The look at them costs
// the allocation tables and the directory; the streams are read only when
// they are needed.
CompoundFile::OpenResult OpenCompound(const identify::CompoundOpener &library, const FileReader &read, uint64_t size) {
    CompoundFile::OpenResult opened = library();
    if (opened.error == CompoundError::kCannotRead) return opened;
    const std::optional<SalvagedDirectory> survey = SalvageDirectory(read, size, false);
    if (!survey) return opened;
    const bool lacks = opened.file && LibraryLacksAny(*opened.file, *survey);
    if (opened.file && !survey->needed() && !lacks) return opened;
    std::optional<SalvagedDirectory> own = SalvageDirectory(read, size, true);
    if (!own) return opened;
    if (own->damage.empty()) own->damage.push_back("its directory lists streams that are read from its own structures");
    CompoundFile::OpenResult salvaged = CompoundFile::FromSalvage(std::move(*own));
    return salvaged.file ? std::move(salvaged) : std::move(opened);
}

// "; the compound file is damaged: FIRST (and N more)" for the identification.
std::string DamageSummary(const std::vector<std::string> &damage) {
    std::string text = "; the compound file is damaged: " + damage.front();
    if (damage.size() > 1) text += " (and " + std::to_string(damage.size() - 1) + " more)";
    return text;
}

std::string SalvageNote(const SalvagedStream &stream) {
    if (stream.directoryLost) {
        return "its directory cannot be read (the file is cut short or damaged): its sectors are read in the order "
               "they lie, from the first that begins a document stream (or the first of all)";
    }
    return "";
}

// The failure and reason the identification gives, and the storage to read.
OpenedFile Classified(identify::Identification identification, std::unique_ptr<CompoundFile> file,
                      std::optional<SalvagedStream> salvaged = std::nullopt,
                      identify::DocumentStream document = {}) {
    OpenedFile opened;
    opened.identification = std::move(identification);
    opened.file = std::move(file);
    opened.salvaged = std::move(salvaged);
    if (document.bytes) opened.document = std::move(document);
    if (opened.file) opened.damage = opened.file->damage();
    if (opened.salvaged && !SalvageNote(*opened.salvaged).empty()) opened.damage.push_back(SalvageNote(*opened.salvaged));
    if (!opened.damage.empty() && opened.file) opened.identification.detail += DamageSummary(opened.damage);
    opened.failure = FailureOf(opened.identification.kind);
    if (opened.failure != Failure::None) {
        opened.reason = IdentificationReason(opened.identification, opened.failure);
        return opened;
    }
    const std::string &storage = opened.identification.storage;
    if (storage.empty() || !opened.file) return opened;
    CompoundFile::OpenResult child = opened.file->OpenStorage(storage);
    if (!child.file) {
        opened.failure = Failure::NoPresentationStream;
        opened.reason = "no storage \"" + storage + "\"";
        return opened;
    }
    opened.storage = std::move(child.file);
    return opened;
}

// For a path that fails before its content is looked at: no compound file, no salvage, only the
// kind and its detail.
OpenedFile Unopened(identify::Kind kind, std::string detail) {
    return Classified(identify::Identified(kind, std::move(detail)), nullptr);
}

}  // namespace

const std::vector<FailureFacts> &FailureTable() {
    static const std::vector<FailureFacts> table = [] {
        std::vector<FailureFacts> facts;
        for (const FailureText &entry : kFailureTexts) facts.push_back(entry.facts);
        return facts;
    }();
    return table;
}

const FailureFacts &FactsOf(Failure failure) { return TextOf(failure).facts; }

Failure FailureNamed(const std::string &name) {
    for (const FailureText &entry : kFailureTexts) {
        if (name == entry.facts.name) return entry.facts.failure;
    }
    return Failure::Internal;
}

const char *FailureName(Failure failure) { return TextOf(failure).facts.name; }
const char *FailureMessage(Failure failure) { return TextOf(failure).facts.message; }

Failure FailureOf(identify::Kind kind) {
    for (const KindFailure &entry : kKindFailures) {
        if (entry.kind == kind) return entry.failure;
    }
    return Failure::CannotOpen;
}

std::string IdentificationReason(const identify::Identification &identification, Failure failure) {
    const FailureText &text = TextOf(failure);
    const std::string &detail = identification.detail;
    if (detail.empty() || detail == text.facts.message) return text.facts.message;
    switch (text.detail) {
        case Detail::Appended: break;
        case Detail::Follows: return std::string(text.lead) + ": " + detail;
        case Detail::Replaces: return detail;
    }
    return std::string(text.facts.message) + " (" + detail + ")";
}

OpenedFile Open(const std::filesystem::path &file) {
    using identify::Kind;
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(file, error);
    if (status.type() == std::filesystem::file_type::not_found) return Unopened(Kind::Missing, "no such file");
    if (error) return Unopened(Kind::Unreadable, error.message());
    if (std::filesystem::is_directory(status)) return Unopened(Kind::Unreadable, "a folder, not a file");

    std::string why;
    std::unique_ptr<DiskFile> disk = DiskFile::Open(file.string(), why);
    if (!disk) return Unopened(Kind::Unreadable, why);
    identify::Sample sample;
    sample.size = disk->size();
    const size_t headCount = static_cast<size_t>(std::min<uint64_t>(sample.size, identify::kSampleHeadBytes));
    const size_t tailCount = static_cast<size_t>(std::min<uint64_t>(sample.size, identify::kSampleTailBytes));
    if (!disk->ReadAt(0, headCount, sample.head) || !disk->ReadAt(sample.size - tailCount, tailCount, sample.tail)) {
        return Unopened(Kind::Unreadable, "the file cannot be read");
    }
    std::unique_ptr<CompoundFile> compound;
    std::optional<SalvagedStream> salvaged;
    identify::DocumentStream document;
    const FileReader read = [&](uint64_t offset, size_t count, Bytes &out) { return disk->ReadAt(offset, count, out); };
    identify::Identification identification = identify::IdentifyContent(
        sample, [&] { return OpenCompound([&] { return disk->OpenCompound(); }, read, sample.size); }, compound,
        [&](const std::string &name) { return SalvageStream(read, sample.size, name); }, &salvaged, &document);
    return Classified(std::move(identification), std::move(compound), std::move(salvaged), std::move(document));
}

OpenedFile OpenBytes(std::vector<uint8_t> bytes) {
    identify::Sample sample;
    sample.size = bytes.size();
    sample.head = Slice(bytes, 0, identify::kSampleHeadBytes);
    const size_t tailFrom = bytes.size() > identify::kSampleTailBytes ? bytes.size() - identify::kSampleTailBytes : 0;
    sample.tail = Slice(bytes, tailFrom, identify::kSampleTailBytes);
    std::unique_ptr<CompoundFile> compound;
    std::optional<SalvagedStream> salvaged;
    identify::DocumentStream document;
    // The compound file and the salvage share the bytes.
    auto keep = std::make_shared<const Bytes>(std::move(bytes));
    const FileReader read = [&](uint64_t offset, size_t count, Bytes &out) {
        if (offset > keep->size() || count > keep->size() - offset) return false;
        out = Slice(*keep, static_cast<size_t>(offset), count);
        return true;
    };
    identify::Identification identification = identify::IdentifyContent(
        sample, [&] { return OpenCompound([&] { return CompoundFile::OpenSharedBytes(keep); }, read, keep->size()); },
        compound, [&](const std::string &name) { return SalvageStream(read, keep->size(), name); }, &salvaged,
        &document);
    return Classified(std::move(identification), std::move(compound), std::move(salvaged), std::move(document));
}

}  // namespace ppt95::host
