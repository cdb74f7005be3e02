#include "host/output/partial_copy.h"

#include <vector>

#include "host/output/file_result.h"

namespace ppt95::output {
namespace {

std::string SlidesNamed(const std::vector<int> &numbers) {
    return (numbers.size() == 1 ? "slide " : "slides ") + NumberRanges(numbers);
}

std::vector<std::string> Losses(const model::Warnings &warnings) {
    std::vector<std::string> losses;
    if (!warnings.unreadSlides.empty()) losses.push_back(SlidesNamed(warnings.unreadSlides) + " could not be read");
    if (!warnings.damagedSlides.empty()) {
        const bool one = warnings.damagedSlides.size() == 1;
        losses.push_back(SlidesNamed(warnings.damagedSlides) + (one ? " is" : " are") +
                         " damaged and only part of " + (one ? "it is" : "them are") + " kept");
    }
    if (warnings.slideListCutShort) losses.push_back("the slide list is cut short: slides after the last kept may be missing");
    if (warnings.documentCutShort()) {
        losses.push_back("only " + std::to_string(warnings.documentReadTo) + " of the " +
                         std::to_string(warnings.documentSize) + " bytes of the document stream could be read");
    }
    if (warnings.unreadablePictures != 0) {
        const bool one = warnings.unreadablePictures == 1;
        losses.push_back(std::to_string(warnings.unreadablePictures) + (one ? " picture" : " pictures") +
                         " could not be read");
    }
    if (warnings.damagedProperties) losses.push_back("the document properties are damaged");
    return losses;
}

}  // namespace

std::string PartialCopyNote(const model::Warnings &warnings) {
    const std::vector<std::string> losses = Losses(warnings);
    if (losses.empty()) return {};
    std::string note = "made from a damaged presentation: ";
    for (size_t index = 0; index < losses.size(); ++index) {
        if (index != 0) note += "; ";
        note += losses[index];
    }
    return note;
}

}  // namespace ppt95::output
