// _ppt95_testing: makers of the inputs the package's tests need, built from
// the project's document writer. Not installed.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/compound_file.h"
#include "host/writer/byte_order.h"
#include "host/writer/compound_writer.h"
#include "host/writer/hostile_files.h"
#include "host/writer/odd_files.h"
#include "host/writer/script_decks.h"

namespace {

namespace py = pybind11;
using ppt95::writer::Bytes;

// The length is passed explicitly, because the data may hold zero bytes. Python gets its own copy,
// so the vector may be a temporary.
py::bytes BytesObject(const Bytes &bytes) { return py::bytes(reinterpret_cast<const char *>(bytes.data()), bytes.size()); }

// Every stream of a little-endian compound file, with the document stream in
// the other byte order.
py::bytes BigEndianTwin(const std::string &path) {
    auto opened = ppt95::host::CompoundFile::OpenPath(path);
    // A file that does not open leaves a null pointer and a message, which reaches Python as a
    // RuntimeError with the path in front.
    if (opened.file == nullptr) throw std::runtime_error(path + ": " + opened.message);
    ppt95::writer::StreamSet streams;
    // The opened file serves only for the names; each stream's bytes are read through the path.
    for (const std::string &name : opened.file->StreamNames()) streams[name] = ppt95::host::ReadCompoundStream(path, name);
    // A reference into the set, so the assignment below replaces the stream in place and leaves
    // the others as they were read.
    Bytes &document = streams[ppt95::writer::kDocumentStreamName];
    // The last argument is the order the bytes are in now, not the one wanted, so the input must
    // be a little-endian presentation.
    document = ppt95::writer::ConvertByteOrder(document, ppt95::writer::ByteOrder::kLittle);
    return BytesObject(ppt95::writer::CompoundFileBytes(streams));
}

// Every stream of a compound file, by name.
py::dict Streams(const std::string &path) {
    auto opened = ppt95::host::CompoundFile::OpenPath(path);
    if (opened.file == nullptr) throw std::runtime_error(path + ": " + opened.message);
    py::dict streams;
    for (const std::string &name : opened.file->StreamNames()) {
        streams[py::str(name)] = BytesObject(ppt95::host::ReadCompoundStream(path, name));
    }
    return streams;
}

// A compound file of the given streams.
py::bytes CompoundFile(const py::dict &streams) {
    ppt95::writer::StreamSet set;
    for (const auto &[name, data] : streams) {
        // The view points into the bytes object itself. The temporary from the cast goes away at
        // the end of this line, but the dict still holds the object, so the view stays valid for
        // the copy below.
        const std::string_view view = py::cast<py::bytes>(data);
        set[py::cast<std::string>(name)] = Bytes(view.begin(), view.end());
    }
    return BytesObject(ppt95::writer::CompoundFileBytes(set));
}

using Maker = Bytes (*)();

// The table holds plain function pointers without parameters; this supplies one for the sound
// file.
Bytes SoundLittleEndian() { return ppt95::writer::SoundPowerPoint95File(); }

// Built on the first call and shared from then on. It holds functions rather than bytes, so a file
// is made only when asked for. A new entry also appears in `odd_file_names`, which walks this map
// and therefore gives the names in sorted order.
const std::map<std::string, Maker> &OddFileMakers() {
    static const std::map<std::string, Maker> makers{
        {"empty", &ppt95::writer::EmptyFile},
        {"text", &ppt95::writer::TextFile},
        {"pdf", &ppt95::writer::PdfFile},
        {"ooxml", &ppt95::writer::OoxmlPresentationFile},
        {"no-document-stream", &ppt95::writer::CompoundFileWithoutDocumentStream},
        {"word", &ppt95::writer::WordCompoundFile},
        {"powerpoint97", &ppt95::writer::PowerPoint97File},
        {"encrypted", &ppt95::writer::EncryptedPowerPoint97File},
        {"dual-storage", &ppt95::writer::DualStorageFile},
        {"dual-storage-95-in-storage", &ppt95::writer::DualStorageFileWith95InStorage},
        {"powerpoint4", &ppt95::writer::PowerPoint4File},
        {"truncated", &ppt95::writer::TruncatedPowerPoint95File},
        {"damaged-slide", &ppt95::writer::DamagedSlideFile},
        {"sound", &SoundLittleEndian},
    };
    return makers;
}

py::bytes OddFile(const std::string &name) {
    const auto found = OddFileMakers().find(name);
    // Comparing with a second call's end() works because both calls return the same static map. An
    // unknown name raises KeyError.
    if (found == OddFileMakers().end()) throw py::key_error(name);
    return BytesObject(found->second());
}

// The sample deck with its first slide's frame as given.
py::bytes SampleWithFrame(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    // The four numbers go to the writer unchecked and in this order, so a test can ask for an
    // empty or reversed frame.
    const ppt95::writer::DocumentPlan plan = ppt95::writer::SampleDocumentWithFrame({left, top, right, bottom});
    // A plan becomes a file in two steps: BuildStreamSet lays out the streams in the given byte
    // order, then CompoundFileBytes packs them into one file.
    return BytesObject(ppt95::writer::CompoundFileBytes(ppt95::writer::BuildStreamSet(plan, ppt95::writer::ByteOrder::kLittle)));
}

// The sample deck with `count` copies of its bullet slide.
py::bytes SampleWithSlides(int count) {
    // The count is passed on as it is, without a check for zero or negative numbers.
    const ppt95::writer::DocumentPlan plan = ppt95::writer::SampleDocumentWithSlides(count);
    return BytesObject(ppt95::writer::CompoundFileBytes(ppt95::writer::BuildStreamSet(plan, ppt95::writer::ByteOrder::kLittle)));
}

// The decks whose text needs many faces at once: {name: bytes}.
py::dict ScriptDecks() {
    py::dict decks;
    for (const ppt95::writer::ScriptMix &mix : ppt95::writer::kScriptMixes) {
        const ppt95::writer::DocumentPlan plan = ppt95::writer::ScriptMixDeck(mix);
        decks[py::str(std::string(mix.name))] =
            BytesObject(ppt95::writer::CompoundFileBytes(ppt95::writer::BuildStreamSet(plan, ppt95::writer::ByteOrder::kLittle)));
    }
    return decks;
}

}  // namespace

PYBIND11_MODULE(_ppt95_testing, module) {
    module.doc() = "Test inputs for the ppt95 package's tests.";
    module.def("big_endian_twin", &BigEndianTwin, py::arg("path"),
               "The bytes of the presentation at `path` with its document stream in big-endian order.");
    module.def("streams", &Streams, py::arg("path"), "Every stream of the compound file at `path`: {name: bytes}.");
    module.def("compound_file", &CompoundFile, py::arg("streams"), "A compound file of {name: bytes} streams.");
    module.def("sample_with_frame", &SampleWithFrame, py::arg("left"), py::arg("top"), py::arg("right"), py::arg("bottom"),
               "The sample deck with its first slide's frame as given.");
    module.def("sample_with_slides", &SampleWithSlides, py::arg("count"),
               "The sample deck with `count` copies of its bullet slide.");
    module.def("script_decks", &ScriptDecks, "The demo deck with its text in many code pages and character sets: {name: bytes}.");
    module.def("odd_file", &OddFile, py::arg("name"), "The bytes of one of the writer's odd files, by name.");
    module.def("odd_file_names", [] {
        std::vector<std::string> names;
        for (const auto &entry : OddFileMakers()) names.push_back(entry.first);
        return names;
    });
    module.attr("odd_file_slide_count") = ppt95::writer::kOddFileSlideCount;
    module.attr("damaged_slide_number") = ppt95::writer::kDamagedSlideNumber;
}
