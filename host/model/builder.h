// A host that builds the document model as the filter's output calls
// arrive: it installs its own routines in a filter instance and turns every
// section into a model::Slide (or drops it, for slides not asked for).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "host/model/document.h"
#include "ppt95/filter.h"

namespace ppt95::model {

class DocumentBuilder {
public:
    // `document` receives properties, fonts, pictures and warnings; slides
    // are handed out one by one through TakeSlide.
    explicit DocumentBuilder(Document &document);
    ~DocumentBuilder();
    DocumentBuilder(const DocumentBuilder &) = delete;
    DocumentBuilder &operator=(const DocumentBuilder &) = delete;

    // VwLocalUp, the builder's routines, VwSetUser(this builder).
    void Install(FilterInstance *instance);

    // What the next section is for: a slide of that number, or nothing.
    void KeepNextSection(int number);
    void DropNextSection();

    static constexpr uint32_t kNoBreak = 0xFFFFFFFFu;
    uint32_t lastBreak() const noexcept;   // the last break code 2 or 3 since ForgetBreak
    void ForgetBreak() noexcept;
    bool sectionStarted() const noexcept;  // OutSectionType came for the current section

    // The slide of the section just read (empty when it was dropped).
    std::optional<Slide> TakeSlide();

    // Fills date and time fields from `fieldTime` and the decoder's count of
    // unconverted characters into the warnings.
    void Finish(const Time &fieldTime);

    struct State;

private:
    std::unique_ptr<State> state_;
};

// Date and time field text ("2026-12-23", "16:58") of a stored time.
std::string DateFieldText(const Time &time);
std::string TimeFieldText(const Time &time);

}  // namespace ppt95::model
