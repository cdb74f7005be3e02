// A host that builds the document model as the filter's output calls
// arrive: it installs its own routines in a filter instance and turns every
// section into a model::Slide (or drops it, for slides not asked for).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "host/deadline.h"
#include "host/model/document.h"
#include "host/session.h"
#include "ppt95/filter.h"

namespace ppt95::model {

class DocumentBuilder : public host::SessionHost {
public:
    // `document` receives properties, fonts, pictures and warnings; slides
    // are handed out one by one through TakeSlide. The builder holds at most
    // `memoryLimit` bytes of text, points and slide items: past it, the
    // routine that would grow further fails; so does any routine once
    // `deadline` has passed.
    DocumentBuilder(Document &document, size_t memoryLimit, const host::Deadline &deadline = {});
    ~DocumentBuilder() override;
    DocumentBuilder(const DocumentBuilder &) = delete;
    DocumentBuilder &operator=(const DocumentBuilder &) = delete;

    // VwLocalUp, the builder's routines, VwSetUser(this builder).
    void Install(FilterInstance *instance) override;

    // What the next section is for: a slide of that number, or nothing.
    void KeepNextSection(int number);
    void DropNextSection();

    uint32_t lastBreak() const noexcept override;  // the last break code 2 or 3 since ForgetBreak
    void ForgetBreak() noexcept override;
    bool sectionStarted() const noexcept;  // OutSectionType came for the current section
    // A routine failed (it ran out of memory, or past the limit); every later
    // call does nothing and the break routine answers "stop".
    bool failed() const noexcept override;
    std::string failureReason() const;  // "ran out of memory"
    bool failedInProperties() const noexcept;  // the failure came while the document properties were read
    bool outOfTime() const noexcept;  // the failure is the deadline passing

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
