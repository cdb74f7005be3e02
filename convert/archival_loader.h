// The archival PDF written through its module (pdfa/archival_module.h),
// loaded the first time a PDF/A, a PDF that says it is partial, or several
// PDFs made one, is asked for and kept for the process.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "pdfa/archival.h"
#include "pdfa/assembly.h"

namespace ppt95::convert {

// Why a PDF/A cannot be written here (its module missing or broken), or the
// empty string: asked before the pages are drawn, so that a missing module
// costs no drawing.
std::string ArchivalModuleProblem();

// As pdfa::WriteArchival; a module that cannot be found or loaded is a
// failure naming it and where it was looked for. Memory running out in the
// module throws std::bad_alloc here, as anywhere else.
std::string WriteArchivalPdf(std::string_view pdf, const pdfa::Metadata &metadata, std::string &output);

// As pdfa::WriteWithInformation, through the same module.
std::string WritePdfWithInformation(std::string_view pdf, const std::string &key, const std::string &value,
                                    std::string &output);

// As pdfa::Assemble, through the same module.
std::string AssemblePdfs(const std::vector<std::string_view> &pdfs, int archivalPart,
                         const std::vector<pdfa::Attachment> &attachments, std::string &output);

}  // namespace ppt95::convert
