// ppt95 extract FILE... [-o DIR]
#include <filesystem>
#include <memory>

#include "cli/command_support.h"
#include "cli/commands.h"
#include "host/output/info_report.h"
#include "host/output/output_files.h"

namespace ppt95::cli {
namespace {

constexpr const char *kExtractHelp =
    "The pictures as stored, one file each, named by number (picture-1.wmf, picture-2.wmf, ...), with the "
    "extension of what they hold: WMF for PowerPoint 95's pictures, other common kinds recognised by their "
    "signature (.bin when none fits), into DIR or the current folder. With several presentations each one's "
    "pictures go into DIR/NAME/. "
    "Every file is written under a temporary name and renamed when complete; when one cannot be written, "
    "those written before it for the same presentation are removed again.";

void RemoveFiles(const std::vector<std::string> &files) {
    std::error_code ignored;
    for (const std::string &file : files) std::filesystem::remove(file, ignored);
}

Outcome ExtractPictures(const RunStart &start, const std::string &path, const std::filesystem::path &folder,
                        bool makeFolder, const host::Deadline &deadline) {
    output::ReadFile read = ReadInput(start, path, true, deadline);
    Outcome outcome{std::move(read.result), {}, {}};
    if (outcome.result.failed()) return outcome;
    std::string error;
    if (makeFolder && !output::PrepareOutputFolder(folder, error)) {
        FailWrite(outcome.result, error);
        return outcome;
    }
    std::vector<std::string> written;
    for (size_t index = 0; index < read.document.pictures.size(); ++index) {
        const model::Picture &picture = read.document.pictures[index];
        // A picture that could not be read is counted among the warnings.
        if (picture.data.empty()) continue;
        const std::filesystem::path target = folder / output::PictureFileName(read.document, index);
        const std::string_view bytes(reinterpret_cast<const char *>(picture.data.data()), picture.data.size());
        if (!output::WriteFileAtomically(target, bytes, error)) {
            RemoveFiles(written);
            FailWrite(outcome.result, error);
            return outcome;
        }
        written.push_back(target.string());
    }
    outcome.result.outputs = std::move(written);
    return outcome;
}

int RunExtract(BatchOptions options) {
    if (options.outputFolder.empty()) options.outputFolder = ".";
    options.listsOutputs = true;
    int exitCode = 0;
    const std::optional<RunStart> start = StartRun(options, exitCode);
    if (!start) return exitCode;
    const bool several = start->paths.size() > 1;
    auto work = [&](size_t index, const std::string &path) {
        const std::filesystem::path folder =
            several ? std::filesystem::path(options.outputFolder) / start->stems[index]
                    : std::filesystem::path(options.outputFolder);
        return ExtractPictures(*start, path, folder, several, options.FileDeadline());
    };
    return RunBatch(start->paths, options, work);
}

}  // namespace

void AddExtractCommand(CLI::App &program, int &exitCode) {
    auto options = std::make_shared<BatchOptions>();
    CLI::App *command = program.add_subcommand("extract", "The pictures, one file each, into a folder");
    AddBatchOptions(*command, *options, OutputFolderOption::Optional, false,
                    "Write into folder DIR (made when missing); the current folder when not given");
    AddTimeoutOption(*command, *options, kNoTimeout, "read");
    command->footer(HelpFooter(kExtractHelp));
    command->callback([options, &exitCode] { exitCode = RunExtract(*options); });
}

}  // namespace ppt95::cli
