// ppt95-demo [--big-endian] [--keep] [PATH]
//
// Writes the project's sample presentation (with its two property streams)
// as a compound file at PATH, or at a temporary path that is removed again,
// opens it as a host would, pulls every section out of the filter and prints
// one line per output routine call, then a short summary.
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>

#include "host/compound_file.h"
#include "host/recording_host.h"
#include "host/session.h"
#include "host/writer/compound_writer.h"
#include "host/writer/presentation.h"
#include "host/writer/property_set_writer.h"
#include "host/writer/sample_document.h"

namespace {

using namespace ppt95;

constexpr uint16_t kWesternCodePage = 1252;
constexpr int kExitUsage = 2;
constexpr int kExitFailure = 1;

struct Options {
    std::string path;
    bool bigEndian = false;
    bool keep = false;
};

writer::StreamSet PropertyStreams() {
    namespace id = writer::property_id;
    writer::StreamSet streams;
    streams[writer::kSummaryStreamName] =
        writer::PropertySetWriter{}
            .Add(writer::PropertySection::Summary()
                     .CodePage(kWesternCodePage)
                     .String(id::kTitle, "ppt95 demo deck")
                     .String(id::kSubject, "What the import filter reads")
                     .String(id::kAuthor, "The ppt95 project"))
            .Build();
    streams[writer::kDocumentSummaryStreamName] =
        writer::PropertySetWriter{}
            .Add(writer::PropertySection::DocumentSummary().CodePage(kWesternCodePage).String(id::kCompany,
                                                                                               "ppt95"))
            .Build();
    return streams;
}

std::string TemporaryPath() {
    const auto folder = std::filesystem::temp_directory_path();
    return (folder / ("ppt95-demo-" + std::to_string(getpid()) + ".ppt")).string();
}

bool ParseOptions(int argc, char **argv, Options &options) {
    for (int index = 1; index < argc; ++index) {
        const std::string argument = argv[index];
        if (argument == "--big-endian") {
            options.bigEndian = true;
        } else if (argument == "--keep") {
            options.keep = true;
        } else if (!argument.empty() && argument[0] == '-') {
            return false;
        } else if (options.path.empty()) {
            options.path = argument;
            options.keep = true;
        } else {
            return false;
        }
    }
    if (options.path.empty()) options.path = TemporaryPath();
    return true;
}

void WriteDemo(const Options &options) {
    writer::DocumentSpec plan = writer::SampleDocument();
    plan.extraStreams = PropertyStreams();
    const auto order = options.bigEndian ? writer::ByteOrder::kBig : writer::ByteOrder::kLittle;
    writer::SaveCompoundFile(options.path, writer::BuildStreamSet(plan, order));
}

void PrintSummary(const Options &options, const host::RunResult &result, const host::RecordingHost &recorder) {
    std::map<std::string, int> perRoutine;
    for (const host::Call &call : recorder.calls()) ++perRoutine[host::RoutineName(call.id)];
    std::cout << "--\n";
    std::cout << "file: " << options.path << (options.keep ? "" : " (removed)") << ", "
              << (options.bigEndian ? "big" : "little") << "-endian\n";
    std::cout << "open status: " << result.openStatus << ", sections: " << result.sections
              << ", read calls: " << result.readCalls << ", output calls: " << recorder.calls().size() << "\n";
    std::cout << "ended by: "
              << (result.slidesOver ? "break code 2 (slides over)"
                                    : result.endOfData ? "end of data" : "call limit")
              << "\n";
    for (const auto &[name, count] : perRoutine) std::cout << "  " << name << ": " << count << "\n";
}

int Run(const Options &options) {
    WriteDemo(options);
    auto opened = host::CompoundFile::OpenPath(options.path);
    if (!opened.file) {
        std::cerr << "ppt95-demo: " << options.path << ": " << opened.message << "\n";
        return kExitFailure;
    }
    host::RecordingHost recorder;
    host::RunResult result;
    {
        host::FilterSession session(recorder);
        result = session.Run(opened.file->file());
    }
    std::cout << recorder.Trace();
    PrintSummary(options, result, recorder);
    opened.file.reset();
    if (!options.keep) std::filesystem::remove(options.path);
    return result.openStatus == VwStatusOk ? 0 : kExitFailure;
}

}  // namespace

int main(int argc, char **argv) {
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::cerr << "usage: ppt95-demo [--big-endian] [--keep] [PATH]\n";
        return kExitUsage;
    }
    try {
        return Run(options);
    } catch (const std::exception &error) {
        std::cerr << "ppt95-demo: " << error.what() << "\n";
        return kExitFailure;
    }
}
