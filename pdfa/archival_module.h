// The archival PDF as a module loaded only when a PDF/A is asked for: qpdf
// and what it brings (TLS, crypto, PKCS #11) would otherwise be loaded and
// relocated at every start of the programs that draw.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "pdfa/archival.h"
#include "pdfa/assembly.h"

namespace ppt95::pdfa {

// The module's file: beside the program or package that loads it, or in the
// library folder's ppt95/ (kModuleFolder, relative to the programs' folder).
inline constexpr const char kModuleFile[] = "ppt95-pdfa.so";
// Its one entry point, named with the version of the types it takes, so that
// a module of another build is refused, not misread.
inline constexpr const char kModuleEntry[] = "ppt95_pdfa_write_archival_3";

// WriteArchival through plain pointers: `failure` receives its result,
// "ran out of memory" when memory ran out (it holds room for those words).
using ModuleEntry = void (*)(const char *pdf, std::size_t size, const Metadata *metadata, std::string *output,
                             std::string *failure) noexcept;

// WriteWithInformation, so.
inline constexpr const char kInformationEntry[] = "ppt95_pdfa_write_information_2";
using InformationEntry = void (*)(const char *pdf, std::size_t size, const std::string *key, const std::string *value,
                                  std::string *output, std::string *failure) noexcept;

// Assemble, so: `pdfs` holds `count` PDFs, `attachments` `attachmentCount` files, `output` receives the result.
inline constexpr const char kAssemblyEntry[] = "ppt95_pdfa_assemble_1";
using AssemblyEntry = void (*)(const std::string_view *pdfs, std::size_t count, int archivalPart,
                               const Attachment *attachments, std::size_t attachmentCount, std::string *output,
                               std::string *failure) noexcept;

}  // namespace ppt95::pdfa
