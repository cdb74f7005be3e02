#include "host/writer/compound_writer.h"

#include <gsf/gsf.h>

#include <array>
#include <stdexcept>

#include "host/handles.h"
#include "host/writer/saved_streams.h"

namespace ppt95::writer {

namespace {

using host::GObjectHandle;

std::string MessageOf(const host::ErrorHandle &error, const std::string &fallback) {
    return error != nullptr && error->message != nullptr ? error->message : fallback;
}

// PowerPoint 95's presentation class {EA7BAE70-FB3B-11CD-A903-00AA00510EA3},
// in the byte order the root entry stores it.
constexpr std::array<guint8, 16> kPresentationClass = {0x70, 0xAE, 0x7B, 0xEA, 0x3B, 0xFB, 0xCD, 0x11,
                                                       0xA9, 0x03, 0x00, 0xAA, 0x00, 0x51, 0x0E, 0xA3};

// Writes every stream into `sink` as a compound file and closes it.
void WriteStreams(GsfOutput *sink, const StreamSet &streams) {
    const GObjectHandle<GsfOutfile> outfile(gsf_outfile_msole_new(sink));
    if (streams.contains(kStorageDirectoryStreamName))
        gsf_outfile_msole_set_class_id(GSF_OUTFILE_MSOLE(outfile.get()), kPresentationClass.data());
    bool written = true;
    for (const auto &[name, bytes] : streams) {
        const GObjectHandle<GsfOutput> child(gsf_outfile_new_child(outfile.get(), name.c_str(), FALSE));
        if (child == nullptr) {
            written = false;
            break;
        }
        if (!bytes.empty() && !gsf_output_write(child.get(), bytes.size(), bytes.data())) written = false;
        if (!gsf_output_close(child.get())) written = false;
        if (!written) break;
    }
    if (!gsf_output_close(GSF_OUTPUT(outfile.get()))) written = false;
    if (!written) throw std::runtime_error("the compound file could not be written");
}

}  // namespace

void SaveCompoundFile(const std::string &path, const StreamSet &streams) {
    host::ErrorHandle error;
    const GObjectHandle<GsfOutput> sink(gsf_output_stdio_new(path.c_str(), host::OutParam(error)));
    if (sink == nullptr) throw std::runtime_error(path + ": " + MessageOf(error, "cannot create the file"));
    WriteStreams(sink.get(), streams);
}

Bytes CompoundFileBytes(const StreamSet &streams) {
    const GObjectHandle<GsfOutput> memory(gsf_output_memory_new());  // outlives the compound file's close
    WriteStreams(memory.get(), streams);
    const guint8 *data = gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(memory.get()));
    const gsf_off_t size = gsf_output_size(memory.get());
    // Copies the bytes while the memory sink that owns them is still alive.
    return Bytes(data, data + size);
}

}  // namespace ppt95::writer
