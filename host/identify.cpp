#include "host/identify.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <string_view>

#include "host/compound_file.h"
#include "host/opener.h"
#include "host/property_sets.h"
#include "host/stream_records.h"

namespace ppt95::identify {

namespace {

using Bytes = std::vector<uint8_t>;
using host::CompoundFile;
namespace records = host::records;

// ---- Names --------------------------------------------------------------------------

struct KindInfo {
    Kind kind;
    const char *id;      // stable, for scripts
    const char *name;    // for a person
    const char *pronom;  // PRONOM format identifier, where one applies
};

// Looked up by kind, but the fallback in InfoOf indexes it by enum value, so at least the
// NotCompoundFile row must stay at the position its enumerator has (6, counting from 0).
constexpr KindInfo kKinds[] = {
    {Kind::PowerPoint95, "powerpoint95", "PowerPoint 95", "fmt/125"},
    {Kind::DualStorage, "dual-storage", "PowerPoint 95 and 97-2003 (dual storage)", "fmt/125"},
    {Kind::PowerPoint97, "powerpoint97", "PowerPoint 97-2003", "fmt/126"},
    {Kind::OlderPowerPoint, "older-powerpoint", "PowerPoint 4.0 or earlier", ""},
    {Kind::EncryptedPresentation, "encrypted", "Encrypted PowerPoint 97-2003", "fmt/126"},
    {Kind::OtherCompoundFile, "compound-file", "Compound file", ""},
    {Kind::NotCompoundFile, "not-compound", "Not a compound file", ""},
    {Kind::Missing, "missing", "Missing", ""},
    {Kind::Unreadable, "unreadable", "Unreadable", ""},
    {Kind::OoxmlPowerPoint, "powerpoint-ooxml", "PowerPoint 2007 or later (OOXML)", "fmt/215"},
};

const KindInfo &InfoOf(Kind kind) {
    for (const KindInfo &info : kKinds) {
        if (info.kind == kind) return info;
    }
    return kKinds[static_cast<size_t>(Kind::NotCompoundFile)];
}

// Sets the kind, its names and the detail and leaves the optional facts empty. Assigning its
// result replaces a whole Identification, so byte order, slides, storage and code page have to be
// set after it.
Identification Make(Kind kind, std::string detail) {
    Identification id;
    id.kind = kind;
    id.name = InfoOf(kind).name;
    id.pronom = InfoOf(kind).pronom;
    id.detail = std::move(detail);
    return id;
}

// ---- Little helpers over bytes -------------------------------------------------------

uint16_t Le16(const uint8_t *p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t Le32(const uint8_t *p) { return uint32_t{Le16(p)} | uint32_t{Le16(p + 2)} << 16; }

// The size test has to come first, since std::equal reads as many bytes as the prefix has. The
// prefix's chars are cast because char may be signed: a 0xD0 in it would be negative and never
// equal the byte 208.
bool StartsWith(const Bytes &bytes, std::string_view prefix) {
    return bytes.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), bytes.begin(),
                                                       [](char a, uint8_t b) { return static_cast<uint8_t>(a) == b; });
}

bool Contains(const Bytes &bytes, std::string_view text) {
    return std::search(bytes.begin(), bytes.end(), text.begin(), text.end(), [](uint8_t a, char b) {
               return a == static_cast<uint8_t>(b);
           }) != bytes.end();
}

// A stream name as a person can read it: control characters as \ooo.
std::string Printable(const std::string &name) {
    std::string out;
    // Taken as unsigned char so that bytes from 0x80 up, as in UTF-8 names, are not negative and
    // do not fall under the 0x20 test; they pass through unchanged. A byte of 5 comes out as \005.
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7F) {
            // Holds the backslash, three octal digits and the terminator, five chars in all.
            char escaped[8];
            std::snprintf(escaped, sizeof(escaped), "\\%03o", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// ---- Streams of the compound file -----------------------------------------------------

using StreamView = host::CompoundStream;

constexpr const char *kDocumentStreamName = "PowerPoint Document";
constexpr const char *kCurrentUserStreamName = "Current User";
constexpr const char *kEncryptedSummaryStreamName = "EncryptedSummary";
constexpr const char *kPowerPoint4StreamName = "PP40";

// Names are compared exactly, case included. Unless asked for storages it matches streams only, so
// a storage that happens to be called "Workbook" does not make the file a workbook.
bool HasEntry(const std::vector<CompoundFile::Entry> &entries, std::string_view name, bool storage = false) {
    return std::any_of(entries.begin(), entries.end(),
                       [&](const CompoundFile::Entry &e) { return e.name == name && e.storage == storage; });
}

// ---- PowerPoint 95 document stream ------------------------------------------------------

struct Probe95 {
    host::ByteOrder order = host::ByteOrder::LittleEndian;
    std::optional<int> slides;
    int masters = 0;
    bool cutShort = false;  // the first record claims more than the stream holds
};

// What the records of a document stream say, when it begins as a PowerPoint 95 one does.
std::optional<Probe95> ProbePowerPoint95(const Bytes &stream) {
    const records::DocumentFacts facts = records::FactsOf(stream);
    if (!facts.documentRecord) return std::nullopt;
    Probe95 probe;
    probe.order = facts.order;
    if (facts.slides) probe.slides = facts.slides->slides;
    probe.masters = facts.masters;
    probe.cutShort = facts.cutShort;
    return probe;
}

// The document stream read whole (as far as it can be) once its first
// header says PowerPoint 95; the load reads it no second time.
std::optional<Probe95> ProbePowerPoint95(StreamView &stream, DocumentStream &read) {
    Bytes first(records::kHeaderSize);
    if (!stream.ReadAt(0, first.data(), records::kHeaderSize)) return std::nullopt;
    const std::optional<records::Header> header = records::HeaderAt(first, 0, records::OrderOf(first));
    if (!header || !records::BeginsDocument(*header)) return std::nullopt;
    read.bytes = std::make_shared<const Bytes>(stream.ReadReadable());
    read.size = stream.size();
    return ProbePowerPoint95(*read.bytes);
}

// ---- PowerPoint 97-2003: 8-byte headers, little-endian ----------------------------

namespace ppt97records {
constexpr uint16_t kContainerVersion = 0xF;
constexpr uint16_t kDocumentContainer = 0x03E8;
constexpr uint16_t kCurrentUserAtom = 0x0FF6;
constexpr uint32_t kCurrentUserSize = 0x14;
constexpr uint32_t kHeaderToken = 0xE391C05F;
constexpr uint32_t kEncryptedHeaderToken = 0xF3D1C4DF;
constexpr uint32_t kCurrentUserProbe = 16;  // header, size, token
}  // namespace ppt97records

// The low four bits of the first word are the version, the rest is masked off; the type is the
// second word. Bytes 0F 00 E8 03 give 0xF and 0x03E8 and match.
bool StartsWithDocumentContainer97(StreamView &stream) {
    uint8_t raw[8];
    if (!stream.ReadAt(0, raw, sizeof(raw))) return false;
    return (Le16(raw) & 0xF) == ppt97records::kContainerVersion && Le16(raw + 2) == ppt97records::kDocumentContainer;
}

enum class CurrentUser { Absent, Plain, Encrypted };

// Reads the 8-byte record header, then the size field at 8 and the token at 12. A failed read,
// another record type, another size or an unknown token all come back as Absent, so that
// ProbeStorage goes on to look at the document stream itself.
CurrentUser ReadCurrentUser(CompoundFile &file) {
    StreamView stream(file, kCurrentUserStreamName);
    uint8_t raw[ppt97records::kCurrentUserProbe];
    if (!stream.ReadAt(0, raw, sizeof(raw))) return CurrentUser::Absent;
    if (Le16(raw + 2) != ppt97records::kCurrentUserAtom || Le32(raw + 8) != ppt97records::kCurrentUserSize) {
        return CurrentUser::Absent;
    }
    switch (Le32(raw + 12)) {
        case ppt97records::kHeaderToken:
            return CurrentUser::Plain;
        case ppt97records::kEncryptedHeaderToken:
            return CurrentUser::Encrypted;
        default:
            return CurrentUser::Absent;
    }
}

// ---- The code page of the summary property set ---------------------------------------

std::optional<int> SummaryCodePage(CompoundFile &file) {
    const std::optional<Bytes> bytes = StreamView(file, host::kSummaryStream).ReadAll();
    if (!bytes) return std::nullopt;
    return host::CodePageOf(host::ReadPropertySet(*bytes));
}

// ---- Compound files ----------------------------------------------------------------------

enum class StreamKind { None, PowerPoint95, PowerPoint97, Encrypted97, Unknown };

struct StorageProbe {
    std::string storage;  // "" for the root
    StreamKind kind = StreamKind::None;
    Probe95 ninetyFive;
    DocumentStream document;  // for PowerPoint 95: its document stream
    std::string evidence;  // for the 97 kinds: what told them
};

StorageProbe ProbeStorage(CompoundFile &file, std::string storage, bool encryptedSummary) {
    StorageProbe probe;
    probe.storage = std::move(storage);
    StreamView document(file, kDocumentStreamName);
    if (!document.exists()) return probe;
    if (std::optional<Probe95> found = ProbePowerPoint95(document, probe.document)) {
        probe.kind = StreamKind::PowerPoint95;
        probe.ninetyFive = *found;
        return probe;
    }
    const CurrentUser user = ReadCurrentUser(file);
    if (user == CurrentUser::Encrypted || encryptedSummary) {
        probe.kind = StreamKind::Encrypted97;
        probe.evidence = user == CurrentUser::Encrypted ? "the encrypted header token in its \"Current User\" stream"
                                                        : "an \"EncryptedSummary\" stream";
    } else if (user == CurrentUser::Plain) {
        probe.kind = StreamKind::PowerPoint97;
        probe.evidence = "the current user atom of its \"Current User\" stream";
    } else if (StartsWithDocumentContainer97(document)) {
        probe.kind = StreamKind::PowerPoint97;
        probe.evidence = "a document container of 8-byte record headers";
    } else {
        probe.kind = StreamKind::Unknown;
    }
    return probe;
}

std::string Where(const std::string &storage) {
    return storage.empty() ? "the root" : "storage \"" + Printable(storage) + "\"";
}

std::string SlidesText(const Probe95 &probe) {
    if (!probe.slides) return "no slide list found";
    return std::to_string(*probe.slides) + (*probe.slides == 1 ? " slide" : " slides");
}

std::string Facts95(const Probe95 &probe) {
    return (probe.order == host::ByteOrder::LittleEndian ? "little-endian, " : "big-endian, ") + SlidesText(probe);
}

// Brings its own leading comma, so the callers can append it without testing whether a code page
// was found.
std::string CodePageText(const std::optional<int> &codePage) {
    return codePage ? ", code page " + std::to_string(*codePage) : "";
}

void Fill95(Identification &id, const Probe95 &probe) {
    id.byteOrder = probe.order;
    id.slides = probe.slides;
    id.masters = probe.masters;
}

// What another compound file holds, by the stream names programs are known by.
std::string OtherCompoundDetail(const std::vector<CompoundFile::Entry> &entries, const std::string &pageText) {
    struct Known {
        const char *stream;
        const char *what;
    };
    static constexpr Known kKnown[] = {
        {"WordDocument", "a Word document"},     {"Workbook", "an Excel workbook"},
        {"Book", "an Excel 5/95 workbook"},      {"VisioDocument", "a Visio drawing"},
        {"__substg1.0_0037001F", "an Outlook message"}, {"__substg1.0_0037001E", "an Outlook message"},
    };
    // Listed but not opened as a stream (a storage of that name, or an entry that cannot be read).
    std::string detail = HasEntry(entries, kDocumentStreamName) || HasEntry(entries, kDocumentStreamName, true)
                             ? "a compound file whose \"PowerPoint Document\" entry cannot be read as a stream"
                             : "a compound file without a \"PowerPoint Document\" stream";
    for (const Known &known : kKnown) {
        if (HasEntry(entries, known.stream)) {
            detail = std::string(known.what) + " (\"" + known.stream + "\" stream), not a presentation";
            break;
        }
    }
    constexpr size_t kListed = 5;
    std::string names;
    for (size_t i = 0; i < entries.size() && i < kListed; ++i) {
        names += (i == 0 ? "" : ", ") + std::string("\"") + Printable(entries[i].name) + "\"";
    }
    if (entries.size() > kListed) names += ", ...";
    return detail + pageText + (names.empty() ? "; it is empty" : "; it holds " + names);
}

Identification IdentifyCompound(CompoundFile &root, DocumentStream *document) {
    const std::vector<CompoundFile::Entry> entries = root.Children();
    const bool encryptedSummary = HasEntry(entries, kEncryptedSummaryStreamName);
    std::vector<StorageProbe> probes;
    probes.push_back(ProbeStorage(root, "", encryptedSummary));
    for (const CompoundFile::Entry &entry : entries) {
        if (!entry.storage) continue;
        CompoundFile::OpenResult storage = root.OpenStorage(entry.name);
        if (!storage.file) continue;
        StorageProbe probe = ProbeStorage(*storage.file, entry.name, encryptedSummary);
        if (probe.kind != StreamKind::None) probes.push_back(std::move(probe));
    }
    const auto find = [&](std::initializer_list<StreamKind> kinds) -> StorageProbe * {
        for (StorageProbe &probe : probes) {
            if (std::find(kinds.begin(), kinds.end(), probe.kind) != kinds.end()) return &probe;
        }
        return nullptr;
    };

    const std::optional<int> codePage = SummaryCodePage(root);
    const std::string pageText = CodePageText(codePage);
    Identification id;
    StorageProbe *ninetyFive = find({StreamKind::PowerPoint95});
    const StorageProbe *later = find({StreamKind::PowerPoint97, StreamKind::Encrypted97});
    if (ninetyFive != nullptr) {
        const Probe95 &facts = ninetyFive->ninetyFive;
        const std::string note = facts.cutShort ? "; its document stream is cut short" : "";
        if (later != nullptr) {
            id = Make(Kind::DualStorage, "PowerPoint 95 (" + Facts95(facts) + pageText + ") in " +
                                             Where(ninetyFive->storage) + " and PowerPoint 97-2003 in " +
                                             Where(later->storage) + "; the PowerPoint 95 part is read" + note);
        } else {
            const std::string where = ninetyFive->storage.empty() ? "" : ", in " + Where(ninetyFive->storage);
            id = Make(Kind::PowerPoint95, "PowerPoint 95 presentation, " + Facts95(facts) + pageText + where + note);
        }
        Fill95(id, facts);
        id.storage = ninetyFive->storage;
        if (document != nullptr) *document = std::move(ninetyFive->document);
    } else if (later != nullptr && later->kind == StreamKind::Encrypted97) {
        id = Make(Kind::EncryptedPresentation, "encrypted PowerPoint 97-2003 presentation" + pageText + ", by " + later->evidence);
    } else if (later != nullptr) {
        id = Make(Kind::PowerPoint97, "PowerPoint 97-2003 presentation" + pageText + ", by " + later->evidence);
    } else if (HasEntry(entries, kPowerPoint4StreamName)) {
        id = Make(Kind::OlderPowerPoint, "PowerPoint 4.0 presentation (a \"PP40\" stream)" + pageText);
    } else if (find({StreamKind::Unknown}) != nullptr) {
        id = Make(Kind::OtherCompoundFile,
                  "a compound file whose \"PowerPoint Document\" stream is of no known PowerPoint version" + pageText);
    } else {
        id = Make(Kind::OtherCompoundFile, OtherCompoundDetail(entries, pageText));
    }
    id.codePage = codePage;
    return id;
}

// ---- Everything else -----------------------------------------------------------------------

constexpr std::string_view kCompoundSignature = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";

// Bytes from 0x80 up pass, so text in an 8-bit code page or UTF-8 is accepted, while a zero byte
// fails, as in plain English text stored as UTF-16. An empty head passes too, which is why
// IdentifyOther deals with empty files first.
bool LooksLikeText(const Bytes &head) {
    return std::all_of(head.begin(), head.end(), [](uint8_t c) {
        return c >= 0x20 || c == '\t' || c == '\n' || c == '\r' || c == '\f';
    });
}

std::string FirstBytes(const Bytes &head) {
    std::string text;
    for (size_t i = 0; i < head.size() && i < 8; ++i) {
        // Exactly enough for a space, two hex digits and the terminator.
        char hex[4];
        std::snprintf(hex, sizeof(hex), "%s%02X", i == 0 ? "" : " ", head[i]);
        text += hex;
    }
    return text;
}

Identification IdentifyZip(const Sample &sample) {
    // Part names show in the local headers and again in the central directory at the end.
    const auto has = [&](std::string_view name) { return Contains(sample.head, name) || Contains(sample.tail, name); };
    if (has("ppt/presentation.xml")) {
        return Make(Kind::OoxmlPowerPoint,
                    "PowerPoint 2007 or later presentation (an OOXML package with \"ppt/presentation.xml\")");
    }
    if (has("word/document.xml")) return Make(Kind::NotCompoundFile, "a Word 2007 or later document (OOXML)");
    if (has("xl/workbook.xml")) return Make(Kind::NotCompoundFile, "an Excel 2007 or later workbook (OOXML)");
    // Both names are asked for because "content.xml" alone could occur in a package of another
    // kind.
    if (has("content.xml") && has("mimetype")) return Make(Kind::NotCompoundFile, "an OpenDocument file (ZIP)");
    return Make(Kind::NotCompoundFile, "a ZIP archive");
}

Identification IdentifyOther(const Sample &sample) {
    struct Signature {
        std::string_view prefix;
        const char *what;
    };
    static constexpr Signature kSignatures[] = {
        {"%PDF-", "a PDF document"},
        {"{\\rtf", "an RTF document"},
        {"\x89PNG\r\n\x1A\n", "a PNG image"},
        {"\xFF\xD8\xFF", "a JPEG image"},
        {"GIF8", "a GIF image"},
        {"\xD7\xCD\xC6\x9A", "a Windows metafile (placeable)"},
        {"\x1F\x8B", "a gzip archive"},
    };
    if (sample.size == 0) return Make(Kind::NotCompoundFile, "an empty file");
    // The second form is the end record, with which an archive without entries begins.
    if (StartsWith(sample.head, "PK\x03\x04") || StartsWith(sample.head, "PK\x05\x06")) return IdentifyZip(sample);
    // Must come before the text test: an RTF document consists of printable characters and would
    // otherwise be called a text file.
    for (const Signature &signature : kSignatures) {
        if (StartsWith(sample.head, signature.prefix)) return Make(Kind::NotCompoundFile, signature.what);
    }
    if (LooksLikeText(sample.head)) return Make(Kind::NotCompoundFile, "a text file");
    return Make(Kind::NotCompoundFile, "unrecognised data (first bytes " + FirstBytes(sample.head) + ")");
}

}  // namespace

// Gives the script identifier, not the display name; the pointer is to a literal, so callers do
// not free it.
const char *NameOf(Kind kind) { return InfoOf(kind).id; }

Identification Identified(Kind kind, std::string detail) { return Make(kind, std::move(detail)); }

namespace {

// A damaged PowerPoint 95 file, from what could be read of its document stream.
std::optional<Identification> IdentifySalvaged(const host::SalvagedStream &stream, const std::string &why) {
    const std::optional<Probe95> probe = ProbePowerPoint95(stream.bytes);
    if (!probe) return std::nullopt;
    const std::string read = stream.directoryLost
                                 ? "its directory cannot be read, so its document stream is taken from the start of its "
                                   "sectors (" + std::to_string(stream.bytes.size()) + " bytes can be read)"
                                 : std::to_string(stream.bytes.size()) + " of the " + std::to_string(stream.size) +
                                       " bytes of its document stream can be read";
    Identification id = Make(Kind::PowerPoint95, "a damaged PowerPoint 95 presentation, " + Facts95(*probe) +
                                                     ": the compound file cannot be opened whole (" + why + "); " + read);
    Fill95(id, *probe);
    return id;
}

}  // namespace

Identification IdentifyContent(const Sample &sample, const CompoundOpener &open,
                               std::unique_ptr<host::CompoundFile> &opened, const StreamSalvager &salvage,
                               std::optional<host::SalvagedStream> *salvaged, DocumentStream *document) {
    if (!StartsWith(sample.head, kCompoundSignature)) return IdentifyOther(sample);
    CompoundFile::OpenResult result = open();
    if (result.file) {
        Identification id = IdentifyCompound(*result.file, document);
        opened = std::move(result.file);
        return id;
    }
    if (result.error == host::CompoundError::kCannotRead) return Make(Kind::Unreadable, result.message);
    if (salvage) {
        if (std::optional<host::SalvagedStream> stream = salvage(kDocumentStreamName)) {
            if (std::optional<Identification> id = IdentifySalvaged(*stream, result.message)) {
                if (salvaged != nullptr) *salvaged = std::move(stream);
                return *id;
            }
        }
    }
    // The signature without a readable directory: a damaged or cut-off copy.
    return Make(Kind::NotCompoundFile, "not a readable compound file: it starts like one, but is damaged or cut short (" +
                                           result.message + ")");
}

Identification Identify(const std::filesystem::path &file) { return host::Open(file).identification; }

Identification IdentifyBytes(const std::vector<uint8_t> &bytes) { return host::OpenBytes(bytes).identification; }

}  // namespace ppt95::identify
