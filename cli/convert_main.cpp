// ppt95-convert: the convert command of ppt95 as a program of its own, which
// `ppt95 convert` runs, so that only drawing loads the drawing libraries.
// `ppt95 extract --to png|svg` runs it too, with "extract" first, and
// `ppt95 thumbnail` with "thumbnail" first.
#include <CLI/CLI.hpp>

#include <cstring>

#include "cli/command_support.h"
#include "cli/commands.h"
#include "cli/exit_codes.h"
#include "cli/program_setup.h"
#include "render/picture_export.h"

namespace {

ppt95::cli::PictureFile ConvertPicture(const ppt95::model::Document &document, size_t index, const std::string &format,
                                       double dpi) {
    const auto kind = ppt95::render::PictureFormatNamed(format);
    if (!kind) return {{}, "there is no picture format '" + format + "'"};
    ppt95::render::ExportedPicture exported = ppt95::render::ExportPicture(document, index, *kind, dpi);
    return {std::move(exported.bytes), std::move(exported.failure)};
}

int RunExtract(int argc, char **argv) {
    CLI::App program{"ppt95", "ppt95"};
    ppt95::cli::FormatHelp(program);
    program.require_subcommand(1);
    int exitCode = ppt95::cli::kExitDone;
    ppt95::cli::AddExtractCommand(program, exitCode, {ConvertPicture, {}});
    return ppt95::cli::ParseAndRun(program, argc, argv, exitCode);
}

// `ppt95 thumbnail ...` arrives as "thumbnail ...".
int RunThumbnail(int argc, char **argv) {
    CLI::App program{"ppt95", "ppt95"};
    ppt95::cli::FormatHelp(program);
    program.require_subcommand(1);
    int exitCode = ppt95::cli::kExitDone;
    CLI::App *command = program.add_subcommand("thumbnail", ppt95::cli::kThumbnailSummary);
    ppt95::cli::SetUpThumbnailCommand(*command, exitCode);
    return ppt95::cli::ParseAndRun(program, argc, argv, exitCode);
}

}  // namespace

int main(int argc, char **argv) {
    ppt95::cli::PrepareLibraries();
    if (argc > 1 && std::strcmp(argv[1], "extract") == 0) return RunExtract(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "thumbnail") == 0) return RunThumbnail(argc, argv);
    CLI::App program{ppt95::cli::kConvertSummary, "ppt95 convert"};
    ppt95::cli::FormatHelp(program);
    program.set_version_flag("--version", "ppt95 " PPT95_VERSION);
    int exitCode = ppt95::cli::kExitDone;
    ppt95::cli::SetUpConvertCommand(program, exitCode);
    return ppt95::cli::ParseAndRun(program, argc, argv, exitCode);
}
