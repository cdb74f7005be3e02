// libFuzzer target: any byte string as a whole file, loaded and drawn to
// PDF and PNG, into memory.
//
// Only the first few slides are drawn, at a small resolution, and a page
// whose image would be large is left out, so that one run stays short; the
// pictures' own caps are the renderer's.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "convert/conversion.h"
#include "host/model/load.h"
#include "host/sink/sink.h"

namespace {

constexpr size_t kMaxSlides = 3;
constexpr double kDpi = 8;
constexpr double kUnitsPerInch = 576;  // when the slide does not say
constexpr double kMaxPagePixels = 1 << 20;

double PagePixels(const ppt95::model::Slide &slide) {
    const double perInch = slide.unitsPerInch > 0 ? slide.unitsPerInch : kUnitsPerInch;
    const double width = double(slide.bounds.right) - double(slide.bounds.left);
    const double height = double(slide.bounds.bottom) - double(slide.bounds.top);
    return std::abs(width) / perInch * kDpi * (std::abs(height) / perInch * kDpi);
}

// Keeps the first slides whose image stays small.
void KeepSmallPages(ppt95::model::Document &document) {
    std::vector<ppt95::model::Slide> kept;
    for (ppt95::model::Slide &slide : document.slides) {
        if (kept.size() == kMaxSlides) break;
        const double pixels = PagePixels(slide);
        if (pixels <= kMaxPagePixels) kept.push_back(std::move(slide));
    }
    document.slides = std::move(kept);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    ppt95::model::LoadResult loaded = ppt95::model::LoadBytes(std::vector<uint8_t>(data, data + size));
    if (loaded.failure != ppt95::model::Failure::None) return 0;
    KeepSmallPages(loaded.document);
    for (const ppt95::convert::Target target : {ppt95::convert::Target::Pdf, ppt95::convert::Target::Png}) {
        ppt95::convert::Options convert;
        convert.target = target;
        convert.dpi = kDpi;
        ppt95::sink::MemorySink memory;
        ppt95::convert::Convert(loaded.document, memory, "page", convert);
    }
    return 0;
}
