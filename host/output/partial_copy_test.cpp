#include "host/output/partial_copy.h"

#include <gtest/gtest.h>

namespace ppt95::output {
namespace {

TEST(PartialCopyNote, NamesEachLossAndNothingForAWholeReading) {
    struct Case {
        const char *what;
        void (*set)(model::Warnings &);
        const char *note;
    };
    const Case cases[] = {
        {"whole", [](model::Warnings &) {}, ""},
        {"characters alone are no loss", [](model::Warnings &w) { w.unconvertedCharacters = 3; }, ""},
        {"unread", [](model::Warnings &w) { w.unreadSlides = {35, 36, 37, 42}; },
         "made from a damaged presentation: slides 35-37, 42 could not be read"},
        {"one damaged", [](model::Warnings &w) { w.damagedSlides = {16}; },
         "made from a damaged presentation: slide 16 is damaged and only part of it is kept"},
        {"everything",
         [](model::Warnings &w) {
             w.unreadSlides = {9};
             w.damagedSlides = {3, 4};
             w.slideListCutShort = true;
             w.documentReadTo = 100;
             w.documentSize = 400;
             w.unreadablePictures = 1;
             w.damagedProperties = true;
         },
         "made from a damaged presentation: slide 9 could not be read; slides 3-4 are damaged and only part of them "
         "are kept; the slide list is cut short: slides after the last kept may be missing; only 100 of the 400 bytes "
         "of the document stream could be read; 1 picture could not be read; the document properties are damaged"},
    };
    for (const Case &entry : cases) {
        model::Warnings warnings;
        entry.set(warnings);
        EXPECT_EQ(PartialCopyNote(warnings), entry.note) << entry.what;
    }
}

}  // namespace
}  // namespace ppt95::output
