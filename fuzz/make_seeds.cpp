// Writes the fuzz targets' starting inputs into a folder, at run time:
//   FOLDER/files       whole files: the writer's decks, its odd files and the
//                      real presentations found in the shared data folder
//   FOLDER/properties  property-set streams: the demo deck's and those of
//                      the real presentations
//   FOLDER/streams     document streams after the document target's control
//                      byte (0: hosts that stop at every break)
// Usage: ppt95_fuzz_seeds FOLDER [SHARED_DATA_FOLDER]
#include <gsf/gsf.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "host/writer/compound_writer.h"
#include "host/writer/demo_deck.h"
#include "host/writer/odd_files.h"
#include "host/writer/property_set_writer.h"
#include "host/writer/sample_document.h"

namespace {

namespace fs = std::filesystem;
using ppt95::writer::Bytes;
using ppt95::writer::ByteOrder;

// The document target's first byte: the host stops at every break.
constexpr uint8_t kStopAtEveryBreak = 0;

// A file that cannot be opened ends in the throw below as well, because writing to a stream that
// did not open leaves it failed.
void Save(const fs::path &file, const Bytes &bytes) {
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

// Reads the whole file into memory. A failed open sets the fail bit without the end-of-file bit,
// so it throws instead of passing for an empty file.
Bytes Load(const fs::path &file) {
    std::ifstream in(file, std::ios::binary);
    Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in && !in.eof()) throw std::runtime_error("cannot read " + file.string());
    return bytes;
}

// Lays the plan out as a set of streams in the given byte order, then wraps that set in a compound
// file.
Bytes Deck(const ppt95::writer::DocumentPlan &plan, ByteOrder order) {
    return ppt95::writer::CompoundFileBytes(ppt95::writer::BuildStreamSet(plan, order));
}

// Pairs each seed's file name with a function that builds its bytes, so main builds and saves one
// file at a time instead of holding them all.
std::vector<std::pair<std::string, std::function<Bytes()>>> WrittenFiles() {
    using namespace ppt95::writer;
    // Makers that need arguments are wrapped in lambdas. So is the sound file without one, since a
    // function with a default argument cannot be stored directly as a function without parameters.
    return {
        {"demo-deck", [] { return Deck(DemoDeck(), ByteOrder::kLittle); }},
        {"demo-deck-big-endian", [] { return Deck(DemoDeck(), ByteOrder::kBig); }},
        {"sample", [] { return Deck(SampleDocument(), ByteOrder::kLittle); }},
        {"sound", [] { return SoundPowerPoint95File(); }},
        {"sound-big-endian", [] { return SoundPowerPoint95File(ByteOrder::kBig); }},
        {"truncated", TruncatedPowerPoint95File},
        {"damaged-slide", DamagedSlideFile},
        {"dual-storage", DualStorageFile},
        {"dual-storage-95-inside", DualStorageFileWith95InStorage},
        {"powerpoint97", PowerPoint97File},
        {"encrypted97", EncryptedPowerPoint97File},
        {"powerpoint4", PowerPoint4File},
        {"no-document-stream", CompoundFileWithoutDocumentStream},
        {"word", WordCompoundFile},
    };
}

// Crosses the two plans with the two byte orders, which gives four streams, such as "sample" and
// "sample-big-endian".
std::vector<std::pair<std::string, Bytes>> WrittenStreams() {
    using namespace ppt95::writer;
    const std::pair<std::string, DocumentPlan> plans[] = {{"demo-deck", DemoDeck()}, {"sample", SampleDocument()}};
    std::vector<std::pair<std::string, Bytes>> streams;
    for (const auto &[name, plan] : plans) {
        for (const ByteOrder order : {ByteOrder::kLittle, ByteOrder::kBig}) {
            // The document target takes its first byte as control. Zero selects the first answer,
            // 1, and a script length of 0, so the document starts at the second byte. Without this
            // byte the target would eat the document's own first byte.
            Bytes stream = {kStopAtEveryBreak};
            const Bytes document = BuildDocumentStream(plan, order);
            stream.insert(stream.end(), document.begin(), document.end());
            streams.emplace_back(name + (order == ByteOrder::kBig ? "-big-endian" : ""), std::move(stream));
        }
    }
    return streams;
}

// Lets unique_ptr own libgsf objects. Taking void * allows one deleter to serve both GsfInput and
// GsfInfile.
struct GObjectUnref {
    void operator()(void *object) const {
        if (object != nullptr) g_object_unref(object);
    }
};

// The named stream at the root of a compound file, or nothing.
Bytes StreamOf(GsfInfile *root, const char *name) {
    // The lookup returns a new reference, which the handle drops on each way out.
    std::unique_ptr<GsfInput, GObjectUnref> stream(gsf_infile_child_by_name(root, name));
    if (!stream) return {};
    Bytes bytes(static_cast<size_t>(gsf_input_size(stream.get())));
    // A failed read gives the same empty result as a missing stream, so the caller writes no seed
    // for either.
    if (!bytes.empty() && gsf_input_read(stream.get(), bytes.size(), bytes.data()) == nullptr) return {};
    return bytes;
}

// Copies each presentation directly inside the shared folder, without going into subfolders, and
// pulls out its two property-set streams where they exist. For example, talk.ppt gives
// files/real-talk, properties/real-talk-summary and properties/real-talk-document-summary.
void AddRealPresentations(const fs::path &shared, const fs::path &files, const fs::path &properties) {
    std::error_code code;
    // With the error code argument, a folder that cannot be opened yields an empty loop instead of
    // an exception.
    for (const fs::directory_entry &entry : fs::directory_iterator(shared, code)) {
        // The extension is compared exactly, so a name ending in .PPT is passed over.
        if (!entry.is_regular_file() || entry.path().extension() != ".ppt") continue;
        const std::string stem = "real-" + entry.path().stem().string();
        // Saved before libgsf looks at it, so a file it refuses still becomes a whole-file seed.
        Save(files / stem, Load(entry.path()));
        GError *error = nullptr;
        std::unique_ptr<GsfInput, GObjectUnref> input(gsf_input_stdio_new(entry.path().c_str(), &error));
        // By GLib's convention an error comes with a null result, so the loop moves on after
        // freeing it, and error is still null when the next call receives it.
        if (error != nullptr) g_error_free(error);
        if (!input) continue;
        std::unique_ptr<GsfInfile, GObjectUnref> root(gsf_infile_msole_new(input.get(), &error));
        if (error != nullptr) g_error_free(error);
        if (!root) continue;
        const Bytes summary = StreamOf(root.get(), ppt95::writer::kSummaryStreamName);
        const Bytes document = StreamOf(root.get(), ppt95::writer::kDocumentSummaryStreamName);
        if (!summary.empty()) Save(properties / (stem + "-summary"), summary);
        if (!document.empty()) Save(properties / (stem + "-document-summary"), document);
    }
}

}  // namespace

// Returns 2 for a wrong argument count, 1 when building or saving a seed throws, and 0 otherwise.
int main(int argc, char **argv) {
    if (argc < 2 || argc > 3) {
        std::cerr << "usage: ppt95_fuzz_seeds FOLDER [SHARED_DATA_FOLDER]\n";
        return 2;
    }
    try {
        const fs::path folder = argv[1];
        const fs::path files = folder / "files";
        const fs::path properties = folder / "properties";
        // Folders that already exist are accepted, so a second run overwrites seeds of the same
        // name and leaves other files in place.
        fs::create_directories(files);
        fs::create_directories(properties);
        const fs::path streams = folder / "streams";
        fs::create_directories(streams);
        for (const auto &[name, make] : WrittenFiles()) Save(files / name, make());
        for (const auto &[name, stream] : WrittenStreams()) Save(streams / name, stream);
        const ppt95::writer::StreamSet demo = ppt95::writer::DemoPropertyStreams();
        int index = 0;
        // Seeds are named by their position in the set, demo-0 and so on, not by the stream's
        // name.
        for (const auto &[name, bytes] : demo) Save(properties / ("demo-" + std::to_string(index++)), bytes);
        // A second argument that is not a folder is skipped without a message, and the written
        // seeds still count as success.
        if (argc == 3 && fs::is_directory(argv[2])) AddRealPresentations(argv[2], files, properties);
    } catch (const std::exception &error) {
        std::cerr << "ppt95_fuzz_seeds: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
