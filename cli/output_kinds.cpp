#include "cli/output_kinds.h"

#include <algorithm>
#include <fstream>
#include <string_view>
#include <vector>

namespace ppt95::cli {
namespace {

enum class Kind { Pdf, Pdfa, Other };

constexpr std::string_view kPdfStart = "%PDF-";
// PDF/A's identification in the XMP packet, which PDF/A keeps unfiltered.
constexpr std::string_view kPdfaIdentification = "pdfaid:part";
constexpr size_t kChunkBytes = 1 << 20;

// Whether the file holds `word`, read a chunk at a time (a word cut by a
// chunk's end is kept whole by carrying the chunk's tail over).
bool FileHolds(std::ifstream &in, std::string_view word) {
    std::vector<char> buffer(kChunkBytes + word.size());
    size_t carried = 0;
    while (in) {
        in.read(buffer.data() + carried, static_cast<std::streamsize>(kChunkBytes));
        const size_t filled = carried + static_cast<size_t>(in.gcount());
        if (std::search(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(filled), word.begin(), word.end()) !=
            buffer.begin() + static_cast<std::ptrdiff_t>(filled)) {
            return true;
        }
        carried = std::min(filled, word.size() - 1);
        std::copy(buffer.begin() + static_cast<std::ptrdiff_t>(filled - carried),
                  buffer.begin() + static_cast<std::ptrdiff_t>(filled), buffer.begin());
    }
    return false;
}

Kind KindOf(const std::filesystem::path &file) {
    std::ifstream in(file, std::ios::binary);
    std::string start(kPdfStart.size(), '\0');
    if (!in.read(start.data(), static_cast<std::streamsize>(start.size())) || start != kPdfStart) return Kind::Other;
    return FileHolds(in, kPdfaIdentification) ? Kind::Pdfa : Kind::Pdf;
}

const char *Described(Kind kind) {
    switch (kind) {
        case Kind::Pdf: return "a plain PDF";
        case Kind::Pdfa: return "a PDF/A";
        case Kind::Other: break;
    }
    return "not a PDF";
}

}  // namespace

std::string AnotherKindInTheWay(const std::filesystem::path &folder, const std::string &stem, convert::Target target) {
    if (target != convert::Target::Pdf && target != convert::Target::Pdfa) return {};
    const std::filesystem::path file = folder / (stem + convert::InfoOf(target).extension);
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) return {};
    const Kind wanted = target == convert::Target::Pdfa ? Kind::Pdfa : Kind::Pdf;
    const Kind found = KindOf(file);
    if (found == wanted) return {};
    return file.string() + " is " + Described(found) + ", which --to " + convert::InfoOf(target).name +
           " would replace; --force replaces it, or -o names another folder";
}

}  // namespace ppt95::cli
