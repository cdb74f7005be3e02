/*
 * Writes a set of named byte streams as the children of one libgsf compound file, into either a
 * file on disk or a memory buffer. Both entry points create the sink and hand it to a shared
 * helper, which writes the streams in turn and throws if a step fails.
 */
#include "host/writer/compound_writer.h"

#include <gsf/gsf.h>

#include <stdexcept>

#include "host/handles.h"

namespace ppt95::writer {

namespace {

using host::GObjectHandle;

std::string MessageOf(const host::ErrorHandle &error, const std::string &fallback) {
    return error != nullptr && error->message != nullptr ? error->message : fallback;
}

// Writes every stream into `sink` as a compound file and closes it.
void WriteStreams(GsfOutput *sink, const StreamSet &streams) {
    const GObjectHandle<GsfOutfile> outfile(gsf_outfile_msole_new(sink));
    bool written = true;
    for (const auto &[name, bytes] : streams) {
        const GObjectHandle<GsfOutput> child(gsf_outfile_new_child(outfile.get(), name.c_str(), FALSE));
        if (child == nullptr) {
            written = false;
            break;
        }
        // An empty stream skips the write but is still created and closed, so its name appears in
        // the file.
        if (!bytes.empty() && !gsf_output_write(child.get(), bytes.size(), bytes.data())) written = false;
        if (!gsf_output_close(child.get())) written = false;
        if (!written) break;
    }
    // Closed even after a failed child, and its own result counts too.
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
