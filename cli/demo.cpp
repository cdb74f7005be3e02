// ppt95-demo [--big-endian] [--keep] [PATH]
// ppt95-demo [--big-endian] --write-demo PATH
//
// Writes the project's sample presentation (with its two property streams)
// as a compound file at PATH, or at a temporary path that is removed again,
// opens it as a host would, pulls every section out of the filter and prints
// one line per output routine call, then a short summary.
//
// With --write-demo it writes the demo deck (every shape, fill, pen, text
// style and a picture, with its properties) at PATH instead, and exits.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>

#include "host/compound_file.h"
#include "host/recording_host.h"
#include "host/session.h"
#include "host/writer/compound_writer.h"
#include "host/writer/demo_deck.h"
#include "host/writer/hostile_files.h"
#include "host/writer/presentation.h"
#include "host/writer/property_set_writer.h"
#include "host/writer/sample_document.h"
#include "host/writer/script_decks.h"

namespace {

using namespace ppt95;

constexpr uint16_t kWesternCodePage = 1252;
constexpr int kExitUsage = 2;
constexpr int kExitFailure = 1;
// As many slides as a presentation may list.
constexpr long kMostSlides = 65535;

constexpr const char *kUsage =
    "usage: ppt95-demo [--big-endian] [--keep] [PATH]\n"
    "       ppt95-demo [--big-endian] --write-demo PATH\n"
    "       ppt95-demo [--big-endian] --write-script-decks FOLDER\n"
    "       ppt95-demo [--big-endian] --write-slides N PATH\n";

constexpr const char *kHelp =
    "Without --write-demo: writes the project's small sample presentation at PATH\n"
    "(or at a temporary file, removed again unless --keep), reads it back through\n"
    "the filter and prints one line per output call, then a summary.\n"
    "\n"
    "  --write-demo PATH  write the demo deck (ten slides: every shape kind, fills,\n"
    "                     pens, arcs, polygons, text, a picture, properties) as a\n"
    "                     compound file at PATH and exit\n"
    "  --write-script-decks FOLDER\n"
    "                     write the demo deck with its text in the upper half of\n"
    "                     many code pages and font character sets, FOLDER/NAME.ppt\n"
    "                     each, to draw with many faces at once, and exit\n"
    "  --write-slides N PATH\n"
    "                     write the sample presentation with N slides at PATH,\n"
    "                     a deck that takes its time to convert, and exit\n"
    "  --big-endian       write the document stream in big-endian byte order\n"
    "  --keep             keep the temporary file\n"
    "  --help             show this help\n";

struct Options {
    std::string path;
    bool bigEndian = false;
    bool keep = false;
    bool writeDemo = false;
    bool writeScriptDecks = false;
    int slides = 0;  // --write-slides
    bool help = false;
};

// Builds the two property streams, each under its own stream name, for WriteDemo to add to the
// sample presentation.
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

// The process id keeps runs at the same time apart: process 4711 gets ppt95-demo-4711.ppt.
std::string TemporaryPath() {
    const auto folder = std::filesystem::temp_directory_path();
    return (folder / ("ppt95-demo-" + std::to_string(getpid()) + ".ppt")).string();
}

bool ParseOptions(int argc, char **argv, Options &options) {
    for (int index = 1; index < argc; ++index) {
        const std::string argument = argv[index];
        if (argument == "--help" || argument == "-h") {
            options.help = true;
            return true;
        } else if (argument == "--write-demo") {
            if (options.writeDemo || index + 1 >= argc || !options.path.empty()) return false;
            options.writeDemo = true;
            options.path = argv[++index];
            if (options.path.empty() || options.path[0] == '-') return false;
        } else if (argument == "--write-script-decks") {
            if (options.writeDemo || options.writeScriptDecks || index + 1 >= argc || !options.path.empty()) return false;
            options.writeScriptDecks = true;
            options.path = argv[++index];
            if (options.path.empty() || options.path[0] == '-') return false;
        } else if (argument == "--write-slides") {
            if (options.writeDemo || options.writeScriptDecks || options.slides != 0 || index + 2 >= argc ||
                !options.path.empty())
                return false;
            char *end = nullptr;
            const long slides = std::strtol(argv[++index], &end, 10);
            if (*end != '\0' || slides < 1 || slides > kMostSlides) return false;
            options.slides = int(slides);
            options.path = argv[++index];
            if (options.path.empty() || options.path[0] == '-') return false;
        } else if (argument == "--big-endian") {
            options.bigEndian = true;
        } else if (argument == "--keep") {
            options.keep = true;
        } else if (!argument.empty() && argument[0] == '-') {
            return false;
        } else if (options.path.empty() && !options.writeDemo && !options.writeScriptDecks && options.slides == 0) {
            options.path = argument;
            options.keep = true;
        } else {
            return false;
        }
    }
    if ((options.writeDemo || options.writeScriptDecks || options.slides != 0) && options.keep) return false;
    if (options.path.empty()) options.path = TemporaryPath();
    return true;
}

writer::ByteOrder OrderOf(const Options &options) {
    return options.bigEndian ? writer::ByteOrder::kBig : writer::ByteOrder::kLittle;
}

// Writes the small sample presentation that Run reads back, not the demo deck, which is
// WriteDemoDeck's.
void WriteDemo(const Options &options) {
    writer::DocumentPlan plan = writer::SampleDocument();
    plan.extraStreams = PropertyStreams();
    writer::SaveCompoundFile(options.path, writer::BuildStreamSet(plan, OrderOf(options)));
}

int WriteDemoDeck(const Options &options) {
    writer::SaveCompoundFile(options.path, writer::BuildStreamSet(writer::DemoDeck(), OrderOf(options)));
    std::cout << "ppt95-demo: wrote the demo deck (" << writer::kDemoSlideCount << " slides) to " << options.path
              << "\n";
    return 0;
}

int WriteSlides(const Options &options) {
    writer::SaveCompoundFile(options.path,
                             writer::BuildStreamSet(writer::SampleDocumentWithSlides(options.slides), OrderOf(options)));
    std::cout << "ppt95-demo: wrote the sample presentation (" << options.slides << " slides) to " << options.path << "\n";
    return 0;
}

int WriteScriptDecks(const Options &options) {
    std::error_code error;
    std::filesystem::create_directories(options.path, error);
    for (const writer::ScriptMix &mix : writer::kScriptMixes) {
        const std::filesystem::path file = std::filesystem::path(options.path) / (std::string(mix.name) + ".ppt");
        writer::SaveCompoundFile(file.string(), writer::BuildStreamSet(writer::ScriptMixDeck(mix), OrderOf(options)));
    }
    std::cout << "ppt95-demo: wrote " << writer::kScriptMixes.size() << " decks to " << options.path << "\n";
    return 0;
}

void PrintSummary(const Options &options, const host::RunResult &result, const host::RecordingHost &recorder) {
    std::map<std::string, int> perRoutine;
    // The map sorts by routine name, so the summary's order does not depend on the order of the
    // calls.
    for (const host::Call &call : recorder.calls()) ++perRoutine[host::RoutineName(call.id)];
    std::cout << "--\n";
    // Says "(removed)" slightly early: Run deletes the file right after this summary.
    std::cout << "file: " << options.path << (options.keep ? "" : " (removed)") << ", "
              << (options.bigEndian ? "big" : "little") << "-endian\n";
    std::cout << "open status: " << result.openStatus << ", sections: " << result.sections
              << ", read calls: " << result.readCalls << ", output calls: " << recorder.calls().size() << "\n";
    // Slides over is looked at first, then the end of the data; when neither is set, the run
    // stopped at the call limit.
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
    // Declared outside the block below so that it outlives the session.
    host::RunResult result;
    {
        // The inner block ends the session before the recorder's calls are printed and before the
        // file it read from is closed.
        host::FilterSession session(recorder);
        result = session.Run(opened.file->file());
    }
    std::cout << recorder.Trace();
    PrintSummary(options, result, recorder);
    // Lets go of the file before its path is removed.
    opened.file.reset();
    if (!options.keep) std::filesystem::remove(options.path);
    // The open status alone decides the exit code; a run that stopped at the call limit still
    // gives 0 if the filter opened the file.
    return result.openStatus == VwStatusOk ? 0 : kExitFailure;
}

}  // namespace

int main(int argc, char **argv) {
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::cerr << kUsage;
        return kExitUsage;
    }
    if (options.help) {
        std::cout << kUsage << "\n" << kHelp;
        return 0;
    }
    try {
        if (options.writeScriptDecks) return WriteScriptDecks(options);
        if (options.slides != 0) return WriteSlides(options);
        return options.writeDemo ? WriteDemoDeck(options) : Run(options);
    } catch (const std::exception &error) {
        std::cerr << "ppt95-demo: " << error.what() << "\n";
        return kExitFailure;
    }
}
