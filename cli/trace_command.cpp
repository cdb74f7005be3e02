// ppt95 trace FILE
#include <cstdio>
#include <memory>

#include "cli/command_support.h"
#include "cli/commands.h"
#include "cli/exit_codes.h"
#include "host/compound_file.h"
#include "host/recording_host.h"
#include "host/routine_guard.h"
#include "host/session.h"

namespace ppt95::cli {
namespace {

// Runs the filter over one presentation with a recording host and prints the calls it recorded.
// The file is identified first, then opened, then run through a session; the trace goes to stdout
// before the outcome is judged, so a run that ended early still shows what it recorded. Errors and
// warnings go to stderr, which keeps stdout to the trace alone.
constexpr const char *kTraceHelp =
    "Every output call the filter makes while it reads the whole presentation, one line a call, in the trace "
    "format of the project's recording host (see the README): for diagnosing a document.";

struct TraceOptions {
    std::string file;
};

// Returns the exit code so that a caller can report and leave in one statement.
int Fail(const std::string &file, const std::string &reason) {
    std::fprintf(stderr, "ppt95: %s: %s\n", file.c_str(), reason.c_str());
    return kExitFailed;
}

int RunTrace(const TraceOptions &options) {
    const identify::Identification identification = identify::Identify(options.file);
    const model::Failure failure = output::FailureOf(identification.kind);
    // Files ruled out by their kind stop here, with a reason that fits the kind rather than a
    // general open error.
    if (failure != model::Failure::None) {
        return Fail(options.file, output::IdentificationReason(identification, failure));
    }
    host::CompoundFile::OpenResult opened = host::CompoundFile::OpenPath(options.file);
    // A non-empty storage name means the presentation lies in that inner storage. The result
    // replaces opened, so the check below covers both steps.
    if (opened.file && !identification.storage.empty()) opened = opened.file->OpenStorage(identification.storage);
    if (!opened.file) return Fail(options.file, opened.message);
    host::RecordingHost recorder;
    host::RunResult run;
    int lastSection = 0;
    {
        // The block ends the session before the trace is read, while the recorder it uses is still
        // alive; the section number has to be taken inside it.
        host::FilterSession session(recorder);
        run = session.Run(opened.file->file());
        lastSection = session.sectionNumber();
    }
    const std::string trace = recorder.Trace();
    // Written by length, so a zero byte would not cut the trace short.
    std::fwrite(trace.data(), 1, trace.size(), stdout);
    // Checked before run.end, as a refused open has no slide to name.
    if (run.openStatus != VwStatusOk) return Fail(options.file, output::FailureMessage(model::Failure::CannotOpen));
    const std::string slide = " slide " + std::to_string(lastSection);
    switch (run.end) {
        case host::SectionEnd::HostFailed:
            return Fail(options.file, host::DescribeFailure(recorder.failure()) + " while reading" + slide +
                                          "; the trace ends there");
        case host::SectionEnd::Limit:
            return Fail(options.file, "the filter stopped making progress in" + slide + "; the trace ends there");
        case host::SectionEnd::Damaged: {
            // The same warning as a read into the model gives for that slide.
            output::FileResult damaged;
            damaged.warnings.damagedSlides.push_back(lastSection);
            for (const std::string &line : output::WarningLines(damaged)) {
                std::fprintf(stderr, "ppt95: %s: warning: %s\n", options.file.c_str(), line.c_str());
            }
            // Damage counts as a warning, with its own exit code instead of Fail's.
            return kExitWarnings;
        }
        default: break;
    }
    return kExitDone;
}

}  // namespace

void AddTraceCommand(CLI::App &program, int &exitCode) {
    auto options = std::make_shared<TraceOptions>();
    CLI::App *command = program.add_subcommand("trace", "Every output call of the filter, for diagnosing a document");
    // Named FILE alone: the parser's "TEXT REQUIRED" tells a reader nothing the usage line does not.
    command->add_option("FILE", options->file, "The presentation")->required()->option_text(" ");
    command->footer(HelpFooter(kTraceHelp));
    command->callback([options, &exitCode] { exitCode = RunTrace(*options); });
}

}  // namespace ppt95::cli
