#include "host/writer/script_decks.h"

#include <variant>

#include "host/writer/demo_deck.h"

namespace ppt95::writer {
namespace {

constexpr uint8_t kUpperHalf = 0x80;

// Line ends, tabs and vertical tabs keep the frame's paragraphs and runs.
bool KeepsItsPlace(uint8_t byte) { return byte < 0x20; }

class TextMixer {
public:
    void Mix(TextPlan &text) {
        for (uint8_t &byte : text.characters)
            if (!KeepsItsPlace(byte)) byte = uint8_t(kUpperHalf + (next_++ % kUpperHalf));
    }
    void Mix(std::optional<TextPlan> &text) {
        if (text) Mix(*text);
    }
    void Mix(SlidePlan &slide) {
        for (ContentItem &item : slide.content) {
            if (auto *shape = std::get_if<ShapeItem>(&item)) Mix(shape->text);
            if (auto *frame = std::get_if<TextItem>(&item)) Mix(frame->text);
            if (auto *placeholder = std::get_if<PlaceholderItem>(&item)) Mix(placeholder->shape.text);
        }
    }

private:
    unsigned next_ = 0;
};

}  // namespace

DocumentPlan ScriptMixDeck(const ScriptMix &mix) {
    DocumentPlan plan = DemoDeck();
    for (std::optional<FontPlan> &font : plan.environment.fonts)
        if (font && font->windowsCharSet != kSymbolCharSet && mix.fontCharSet != 0)
            font->windowsCharSet = mix.fontCharSet;
    TextMixer mixer;
    for (SlidePlan &slide : plan.slides) mixer.Mix(slide);
    if (plan.master) mixer.Mix(*plan.master);
    if (plan.secondMaster) mixer.Mix(*plan.secondMaster);
    for (auto &[name, bytes] : DemoPropertyStreams(mix.codePage)) plan.extraStreams[name] = bytes;
    return plan;
}

}  // namespace ppt95::writer
