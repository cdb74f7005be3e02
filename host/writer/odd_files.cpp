#include "host/writer/odd_files.h"
#include "host/writer/little_endian.h"
#include "host/handles.h"

#include <gsf/gsf.h>

#include <array>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

#include "host/writer/compound_writer.h"
#include "host/writer/presentation.h"
#include "host/writer/property_set_writer.h"
#include "host/writer/record_tree.h"
#include "host/writer/saved_streams.h"
#include "host/writer/sample_document.h"

namespace ppt95::writer {

// Fails the build when the slide count promised to users of these fixtures drifts from the sample
// deck.
static_assert(kOddFileSlideCount == kSampleSlideCount, "the PowerPoint 95 fixtures are the sample deck");

namespace {

// ---- PowerPoint 97 records: 8-byte headers, always little-endian ---------------

namespace ppt97 {
// Marks a record whose payload is further records; Begin uses it for each container, while atoms
// carry their own small version.
constexpr uint16_t kContainerVersion = 0xF;
constexpr uint16_t kDocumentContainer = 0x03E8;
constexpr uint16_t kDocumentAtom = 0x03E9;
constexpr uint16_t kEndDocumentAtom = 0x03EA;
constexpr uint16_t kSlideContainer = 0x03EE;
constexpr uint16_t kSlideAtom = 0x03EF;
constexpr uint16_t kSlidePersistAtom = 0x03F3;
constexpr uint16_t kSlideListWithText = 0x0FF0;
constexpr uint16_t kUserEditAtom = 0x0FF5;
constexpr uint16_t kCurrentUserAtom = 0x0FF6;
constexpr uint16_t kPersistDirectoryAtom = 0x1772;
constexpr uint16_t kDocumentAtomVersion = 1;
constexpr uint16_t kSlideAtomVersion = 2;

constexpr uint32_t kHeaderToken = 0xE391C05F;
constexpr uint32_t kEncryptedHeaderToken = 0xF3D1C4DF;
constexpr uint32_t kCurrentUserSize = 0x14;
constexpr uint16_t kDocFileVersion = 0x03F4;
constexpr uint8_t kMajorVersion = 3;
constexpr uint8_t kMinorVersion = 0;
constexpr uint32_t kReleaseVersion = 8;
constexpr uint32_t kFirstSlideId = 256;
constexpr uint32_t kDocumentPersistId = 1;
constexpr uint32_t kSlidePersistId = 2;
// A persist directory entry packs the number of offsets above bit 20 and the first persist id
// below it.
constexpr uint32_t kPersistCountShift = 20;
constexpr uint8_t kEditMinorVersion = 3;
constexpr uint16_t kSlideView = 1;
}  // namespace ppt97

constexpr const char *kEncryptedSummaryStreamName = "EncryptedSummary";
constexpr const char *kPowerPoint4StreamName = "PP40";
constexpr const char *kUserName = "Odd Files";
constexpr int32_t kSlideWidth = 5760;
constexpr int32_t kSlideHeight = 4320;
constexpr uint8_t kScrambleKey = 0xA5;

void PutText(Bytes &out, std::string_view text) { out.insert(out.end(), text.begin(), text.end()); }

// Records of 8-byte headers: version and instance, type, length.
class Record97Writer {
public:
    // Writes the header with a length of 0, since the size is not known yet, and remembers where
    // the payload starts so that End can fill it in.
    void Begin(uint16_t type, uint16_t instance = 0) {
        Header(ppt97::kContainerVersion, instance, type, 0);
        open_.push_back(bytes_.size());
    }
    // Closes the innermost open container. Each call needs an earlier Begin, as an empty stack is
    // not checked for.
    void End() {
        const size_t start = open_.back();
        open_.pop_back();
        const uint32_t length = static_cast<uint32_t>(bytes_.size() - start);
        // The length field is the last four bytes before the payload. With a payload from 8 to 40,
        // bytes 4 to 7 become 20 00 00 00. Enclosing containers count this one too, because their
        // own End comes later.
        for (int shift = 0; shift < 32; shift += 8) bytes_[start - 4 + shift / 8] = static_cast<uint8_t>(length >> shift);
    }
    void Atom(uint16_t type, const Bytes &payload, uint16_t version = 0, uint16_t instance = 0) {
        Header(version, instance, type, static_cast<uint32_t>(payload.size()));
        bytes_.insert(bytes_.end(), payload.begin(), payload.end());
    }
    size_t position() const { return bytes_.size(); }
    // Not const, so that a builder can move the finished bytes out; the writer should not be used
    // after that.
    Bytes &bytes() { return bytes_; }

private:
    void Header(uint16_t version, uint16_t instance, uint16_t type, uint32_t length) {
        PutLittle16(bytes_, static_cast<uint32_t>(instance << 4 | version));
        PutLittle16(bytes_, type);
        PutLittle32(bytes_, length);
    }

    Bytes bytes_;
    // Payload offsets of the containers still open, innermost last. Offsets stay valid when the
    // byte vector grows, where pointers would not.
    std::vector<size_t> open_;
};

Bytes DocumentAtom97() {
    Bytes atom;
    for (int32_t value : {kSlideWidth, kSlideHeight, kSlideHeight, kSlideWidth, 1, 2}) PutLittle32(atom, static_cast<uint32_t>(value));
    PutLittle32(atom, 0);  // notes master
    PutLittle32(atom, 0);  // handout master
    PutLittle16(atom, 1);  // first slide number
    PutLittle16(atom, 0);  // slide size kind
    for (uint8_t flag : {0, 0, 0, 1}) atom.push_back(flag);
    return atom;
}

Bytes SlidePersistAtom97() {
    Bytes atom;
    PutLittle32(atom, ppt97::kSlidePersistId);
    PutLittle32(atom, 0);  // flags
    PutLittle32(atom, 0);  // text count
    PutLittle32(atom, ppt97::kFirstSlideId);
    PutLittle32(atom, 0);
    return atom;
}

Bytes SlideAtom97() {
    Bytes atom;
    PutLittle32(atom, 0);  // layout
    atom.resize(atom.size() + 8, 0);  // placeholder kinds
    PutLittle32(atom, 0);  // master
    PutLittle32(atom, 0);  // notes
    PutLittle16(atom, 0);  // flags
    PutLittle16(atom, 0);
    return atom;
}

struct Stream97 {
    Bytes document;
    // Offset of the edit record's header in `document`; CurrentUser97 must store the same value,
    // or a reader cannot find the edit.
    uint32_t editOffset = 0;
    size_t clearFrom = 0;  // the edit and persist records start here; encryption leaves them clear
};

// A one-slide document: the document container and the slide, then the
// persist directory and the edit record that points at it.
Stream97 BuildPowerPoint97Stream() {
    Record97Writer w;
    w.Begin(ppt97::kDocumentContainer);
    w.Atom(ppt97::kDocumentAtom, DocumentAtom97(), ppt97::kDocumentAtomVersion);
    w.Begin(ppt97::kSlideListWithText);
    w.Atom(ppt97::kSlidePersistAtom, SlidePersistAtom97());
    w.End();
    w.Atom(ppt97::kEndDocumentAtom, {});
    w.End();
    const uint32_t slideOffset = static_cast<uint32_t>(w.position());
    w.Begin(ppt97::kSlideContainer);
    w.Atom(ppt97::kSlideAtom, SlideAtom97(), ppt97::kSlideAtomVersion);
    w.End();

    Stream97 stream;
    stream.clearFrom = w.position();
    const uint32_t directoryOffset = static_cast<uint32_t>(w.position());
    Bytes directory;
    PutLittle32(directory, 2u << ppt97::kPersistCountShift | ppt97::kDocumentPersistId);
    PutLittle32(directory, 0);  // the document container
    PutLittle32(directory, slideOffset);
    w.Atom(ppt97::kPersistDirectoryAtom, directory);

    stream.editOffset = static_cast<uint32_t>(w.position());
    Bytes edit;
    PutLittle32(edit, ppt97::kFirstSlideId);
    PutLittle16(edit, 0);
    edit.push_back(ppt97::kEditMinorVersion);
    edit.push_back(0);
    PutLittle32(edit, 0);  // no earlier edit
    PutLittle32(edit, directoryOffset);
    PutLittle32(edit, ppt97::kDocumentPersistId);
    PutLittle32(edit, ppt97::kSlidePersistId + 1);  // persist id seed
    PutLittle16(edit, ppt97::kSlideView);
    PutLittle16(edit, 0);
    w.Atom(ppt97::kUserEditAtom, edit);
    stream.document = std::move(w.bytes());
    return stream;
}

Bytes CurrentUser97(uint32_t token, uint32_t editOffset) {
    const std::string_view name = kUserName;
    Bytes atom;
    PutLittle32(atom, ppt97::kCurrentUserSize);
    PutLittle32(atom, token);
    PutLittle32(atom, editOffset);
    PutLittle16(atom, static_cast<uint32_t>(name.size()));
    PutLittle16(atom, ppt97::kDocFileVersion);
    atom.push_back(ppt97::kMajorVersion);
    atom.push_back(ppt97::kMinorVersion);
    PutLittle16(atom, 0);
    PutText(atom, name);
    PutLittle32(atom, ppt97::kReleaseVersion);
    for (char c : name) PutLittle16(atom, static_cast<uint8_t>(c));
    Record97Writer w;
    w.Atom(ppt97::kCurrentUserAtom, atom);
    return std::move(w.bytes());
}

Bytes Summary(uint16_t codePage, std::string_view title) {
    return PropertySetWriter()
        .Add(PropertySection::Summary().CodePage(codePage).String(property_id::kTitle, title))
        .Build();
}

// The token goes only into the Current User stream; the document stream is the same whatever its
// value.
StreamSet PowerPoint97Streams(uint32_t token) {
    const Stream97 stream = BuildPowerPoint97Stream();
    StreamSet streams;
    streams[kDocumentStreamName] = stream.document;
    streams[kCurrentUserStreamName] = CurrentUser97(token, stream.editOffset);
    return streams;
}

StreamSet PowerPoint95Streams(ByteOrder order, const DocumentPlan &plan = SampleDocument()) {
    StreamSet streams = BuildStreamSet(plan, order);
    streams[kCurrentUserStreamName] = CurrentUserStream(kUserName);
    streams[kSummaryStreamName] = Summary(kOddFileCodePage, "Odd files");
    return streams;
}

// ---- Compound files with storages ----------------------------------------------

struct StorageTree {
    // One level of a compound file: its streams by name, and its storages, each of which is such a
    // level again.
    StreamSet streams;
    std::map<std::string, StorageTree> storages;
};

// Writes a level's streams, then goes down into its storages, closing each child before the next
// is opened. The first failure stops the walk and is passed up as false; closing `outfile` itself
// is left to the caller.
bool WriteTree(GsfOutfile *outfile, const StorageTree &tree) {
    for (const auto &[name, bytes] : tree.streams) {
        const host::GObjectHandle<GsfOutput> child(gsf_outfile_new_child(outfile, name.c_str(), FALSE));
        if (child == nullptr) return false;
        // An empty stream is created but not written to, because the data pointer of an empty
        // vector may be null.
        bool written = bytes.empty() || gsf_output_write(child.get(), bytes.size(), bytes.data());
        // The close stands first in the expression so that it also runs after a failed write.
        written = gsf_output_close(child.get()) && written;
        if (!written) return false;
    }
    for (const auto &[name, storage] : tree.storages) {
        const host::GObjectHandle<GsfOutput> child(gsf_outfile_new_child(outfile, name.c_str(), TRUE));
        if (child == nullptr) return false;
        // A child opened with TRUE is itself an outfile, which is what allows the recursion.
        bool written = WriteTree(GSF_OUTFILE(child.get()), storage);
        written = gsf_output_close(child.get()) && written;
        if (!written) return false;
    }
    return true;
}

Bytes TreeBytes(const StorageTree &tree) {
    const host::GObjectHandle<GsfOutput> memory(gsf_output_memory_new());
    const host::GObjectHandle<GsfOutfile> outfile(gsf_outfile_msole_new(memory.get()));
    bool written = WriteTree(outfile.get(), tree);
    // Closing completes the compound file in the memory output, so it must come before the bytes
    // are read. As in WriteTree, it runs even when writing failed.
    written = gsf_output_close(GSF_OUTPUT(outfile.get())) && written;
    Bytes bytes;
    if (written) {
        const guint8 *data = gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(memory.get()));
        // Copied out because the buffer belongs to the memory output, which is released when this
        // function returns.
        bytes.assign(data, data + gsf_output_size(memory.get()));
    }
    if (!written) throw std::runtime_error("the compound file could not be written");
    return bytes;
}

// ---- ZIP ------------------------------------------------------------------------------

constexpr uint32_t kZipLocalHeader = 0x04034B50;
constexpr uint32_t kZipCentralHeader = 0x02014B50;
constexpr uint32_t kZipEndRecord = 0x06054B50;
constexpr uint16_t kZipVersion = 20;
constexpr uint32_t kCrcPolynomial = 0xEDB88320;

uint32_t Crc32(const std::string &data) {
    uint32_t crc = 0xFFFFFFFF;
    // Unsigned, because a plain char above 127 could be negative and would flip the upper 24 bits
    // of the sum as well.
    for (unsigned char byte : data) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (kCrcPolynomial & (0u - (crc & 1)));
    }
    return ~crc;
}

// Stored (uncompressed) entries, then the central directory.
Bytes ZipPackage(const std::vector<std::pair<std::string, std::string>> &entries) {
    Bytes zip;
    Bytes central;
    for (const auto &[name, content] : entries) {
        const uint32_t offset = static_cast<uint32_t>(zip.size());
        const uint32_t crc = Crc32(content);
        const auto size = static_cast<uint32_t>(content.size());
        PutLittle32(zip, kZipLocalHeader);
        for (uint32_t value : {uint32_t{kZipVersion}, 0u, 0u, 0u, 0u}) PutLittle16(zip, value);  // version, flags, method, time, date
        for (uint32_t value : {crc, size, size}) PutLittle32(zip, value);
        PutLittle16(zip, static_cast<uint32_t>(name.size()));
        PutLittle16(zip, 0);
        PutText(zip, name);
        PutText(zip, content);

        PutLittle32(central, kZipCentralHeader);
        for (uint32_t value : {uint32_t{kZipVersion}, uint32_t{kZipVersion}, 0u, 0u, 0u, 0u}) PutLittle16(central, value);
        for (uint32_t value : {crc, size, size}) PutLittle32(central, value);
        for (uint32_t value : {static_cast<uint32_t>(name.size()), 0u, 0u, 0u, 0u}) PutLittle16(central, value);
        PutLittle32(central, 0);  // external attributes
        PutLittle32(central, offset);
        PutText(central, name);
    }
    const uint32_t centralOffset = static_cast<uint32_t>(zip.size());
    zip.insert(zip.end(), central.begin(), central.end());
    PutLittle32(zip, kZipEndRecord);
    PutLittle16(zip, 0);
    PutLittle16(zip, 0);
    PutLittle16(zip, static_cast<uint32_t>(entries.size()));
    PutLittle16(zip, static_cast<uint32_t>(entries.size()));
    PutLittle32(zip, static_cast<uint32_t>(central.size()));
    PutLittle32(zip, centralOffset);
    PutLittle16(zip, 0);
    return zip;
}

// ---- The damaged slide ----------------------------------------------------------------

constexpr uint32_t kListContainerType = 2000;
constexpr uint32_t kSlideListInstance = 10;
constexpr uint32_t kSlideContainerType = 1006;

// Where the data of slide `number` (1-based) is cut: halfway through its payload.
size_t CutInsideSlide(const Bytes &stream, int number) {
    // The search relies on the nodes coming in stream order, with a container ahead of what it
    // holds. `depth` stays -1 until the slide list is met and is then the level of the list's
    // direct children.
    const std::vector<RecordNode> tree = ReadRecordTree(stream, ByteOrder::kLittle);
    int depth = -1;
    int seen = 0;
    for (const RecordNode &node : tree) {
        if (depth < 0) {
            if (node.type == kListContainerType && node.instance == kSlideListInstance) depth = node.depth + 1;
            continue;
        }
        // The counter stands last in the condition, so it moves only for slide containers at that
        // level; nested records of the same type do not count.
        if (node.depth == depth && node.type == kSlideContainerType && ++seen == number) {
            // Skips the 16-byte record header, then half the payload: a slide at 1000 with a
            // length of 300 is cut at 1000 + 16 + 150 = 1166.
            return node.offset + 16 + node.length / 2;
        }
    }
    // Reached when the list is absent, or when `number` is below 1 or above the number of slides.
    throw std::logic_error("the sample deck has no such slide");
}

}  // namespace

Bytes EmptyFile() { return {}; }

Bytes TextFile() {
    const std::string_view text =
        "Quarterly review\r\n"
        "- Sales are up\r\n"
        "- Costs are down\r\n";
    return Bytes(text.begin(), text.end());
}

Bytes PdfFile() {
    // The four bytes above 127 follow the custom of marking a PDF as binary. There are no pages
    // and no cross-reference table, so the signature is the main thing to go by.
    const std::string_view text = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n1 0 obj\n<< /Type /Catalog >>\nendobj\n%%EOF\n";
    return Bytes(text.begin(), text.end());
}

Bytes OoxmlPresentationFile() {
    // Just two parts: the content type list, which names the main part as a presentation, and that
    // part with no slides in it.
    return ZipPackage({
        {"[Content_Types].xml",
         "<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
         "<Override PartName=\"/ppt/presentation.xml\" ContentType=\"application/"
         "vnd.openxmlformats-officedocument.presentationml.presentation.main+xml\"/></Types>"},
        {"ppt/presentation.xml",
         "<?xml version=\"1.0\"?><p:presentation "
         "xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\"/>"},
    });
}

Bytes CompoundFileWithoutDocumentStream() {
    StreamSet streams;
    // The container and its summary are well formed, so the absence of a document stream is all
    // that tells this file from a deck.
    streams["Contents"] = Bytes{'n', 'o', ' ', 's', 'l', 'i', 'd', 'e', 's'};
    streams[kSummaryStreamName] = Summary(kOddFileCodePage, "No slides");
    return CompoundFileBytes(streams);
}

Bytes WordCompoundFile() {
    StreamSet streams;
    // Zeros throughout: only the stream names point to Word, and a reader that goes on to parse
    // the contents finds nothing.
    streams["WordDocument"] = Bytes(512, 0);
    streams["1Table"] = Bytes(64, 0);
    streams[kSummaryStreamName] = Summary(kOddFileCodePage, "A letter");
    return CompoundFileBytes(streams);
}

Bytes PowerPoint97File() {
    StreamSet streams = PowerPoint97Streams(ppt97::kHeaderToken);
    streams[kSummaryStreamName] = Summary(kOddFileCodePage, "Later");
    return CompoundFileBytes(streams);
}

Bytes EncryptedPowerPoint97File() {
    Stream97 stream = BuildPowerPoint97Stream();
    // XOR keeps the length, so every stored offset still holds. The first byte, 0x0F, becomes
    // 0xAA, and from `clearFrom` on the edit and persist records can be read as before.
    for (size_t i = 0; i < stream.clearFrom; ++i) stream.document[i] ^= kScrambleKey;
    StreamSet streams;
    streams[kDocumentStreamName] = stream.document;
    // Built directly and not through PowerPoint97Streams, which does not hand back `clearFrom`.
    streams[kCurrentUserStreamName] = CurrentUser97(ppt97::kEncryptedHeaderToken, stream.editOffset);
    streams[kEncryptedSummaryStreamName] = Bytes(96, kScrambleKey);
    return CompoundFileBytes(streams);
}

namespace {

Bytes DualStorage(bool ninetyFiveAtRoot) {
    StreamSet ninetyFive = PowerPoint95Streams(ByteOrder::kLittle);
    // Matters when this set goes into the storage: the summary then exists once, at the root, with
    // the dual file's own code page.
    ninetyFive.erase(kSummaryStreamName);
    StorageTree tree;
    tree.streams = ninetyFiveAtRoot ? ninetyFive : PowerPoint97Streams(ppt97::kHeaderToken);
    // Has to follow the assignment of the root's streams, which would otherwise replace it.
    tree.streams[kSummaryStreamName] = Summary(kDualStorageCodePage, "Both");
    tree.storages[kDualStorageName].streams =
        ninetyFiveAtRoot ? PowerPoint97Streams(ppt97::kHeaderToken) : ninetyFive;
    return TreeBytes(tree);
}

}  // namespace

// The PowerPoint 95 streams lie at the root and the 97 ones in the named storage; the function
// below swaps the two.
Bytes DualStorageFile() { return DualStorage(true); }

Bytes DualStorageFileWith95InStorage() { return DualStorage(false); }

Bytes PowerPoint4File() {
    StreamSet streams;
    Bytes presentation(256, 0);
    // Appended after the 256 zeros, so the text starts at offset 256 and the stream is 270 bytes
    // long.
    PutText(presentation, "PowerPoint 4.0");
    streams[kPowerPoint4StreamName] = presentation;
    streams[kSummaryStreamName] = Summary(kOddFileCodePage, "Old deck");
    return CompoundFileBytes(streams);
}

Bytes TruncatedPowerPoint95File() {
    Bytes whole = CompoundFileBytes(PowerPoint95Streams(ByteOrder::kLittle));
    // Cuts the finished container, not a stream, so whatever sectors lie in the second half are
    // gone while the file header remains.
    whole.resize(whole.size() / 2);
    return whole;
}

Bytes DamagedSlideFile() {
    DocumentPlan plan = SampleDocument();
    // With the slide list last the open still finds every part; only the slides lose their end.
    plan.order = {DocumentPart::kEnvironment, DocumentPart::kMasterList, DocumentPart::kSlideList};
    // The master's objects are drawn from behind the slide list, which is now the end of the data.
    for (SlidePlan &slide : plan.slides) slide.slideAtom.followMasterObjects = 0;
    StreamSet streams = PowerPoint95Streams(ByteOrder::kLittle, plan);
    // A reference, so the cut below changes the stream inside the set that is written out.
    Bytes &document = streams[kDocumentStreamName];
    // The cut is worked out on the complete stream, before it shrinks. The headers of the slide
    // and the list keep their full lengths and now claim more than is there; earlier slides stay
    // whole and later ones are lost. The compound file is built afterwards and is itself intact.
    document.resize(CutInsideSlide(document, kDamagedSlideNumber));
    return CompoundFileBytes(streams);
}

Bytes SoundPowerPoint95File(ByteOrder order) { return CompoundFileBytes(PowerPoint95Streams(order)); }

}  // namespace ppt95::writer
