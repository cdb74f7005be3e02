// One document pulled out of the filter: the instance (owned here), the host
// installed in it, the open, the sections one by one, the resume state to go
// back to a slide, and the close. Every host of the project (the recording
// host for traces, the model's builder) is driven through this one loop.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "host/deadline.h"
#include "ppt95/filter.h"

namespace ppt95::host {

// What the session needs to know of the host whose routines answer the filter.
class SessionHost {
public:
    static constexpr uint32_t kNoBreak = 0xFFFFFFFFu;

    virtual ~SessionHost() = default;
    // Installs the host's routines and user words in `instance`.
    virtual void Install(FilterInstance *instance) = 0;
    // The last break code 2 or 3 since ForgetBreak, kNoBreak when none came.
    virtual uint32_t lastBreak() const noexcept = 0;
    virtual void ForgetBreak() noexcept = 0;
    // A routine of the host failed (and answers the filter "stop" from then on).
    virtual bool failed() const noexcept = 0;
};

// How one section ended. Break code 2 is the normal end of a document; data
// that ends inside a section without a break leaves that section damaged.
enum class SectionEnd {
    NextSlide,   // break code 3: another section follows
    LastSlide,   // break code 2: the slides are over
    NoSection,   // no section began: the document has no further slide
    Damaged,     // the data ended inside the section
    Limit,       // the section took the most reads allowed, or the sections ran out of numbers
    HostFailed,  // a routine of the host failed; nothing more is pulled
    OutOfTime,   // the deadline passed between two reads; nothing more is pulled
};

// The document goes on only after a break code 3.
constexpr bool EndsDocument(SectionEnd end) { return end != SectionEnd::NextSlide; }

struct SectionResult {
    SectionEnd end = SectionEnd::NoSection;
    bool begun = false;  // VwStreamSection began the section
    int reads = 0;       // VwStreamRead calls made
};

// A whole document as Run pulls it.
struct RunResult {
    uint16_t openStatus = 0;
    int sections = 0;            // sections begun (VwStreamSection returned 0)
    int readCalls = 0;           // VwStreamRead calls made
    SectionEnd end = SectionEnd::NoSection;  // how the last section ended
    bool endOfData = false;      // the filter reported the end of the data (NoSection or Damaged)
    bool slidesOver = false;     // the filter sent break code 2 and the host stopped
    bool callLimitReached = false;
    bool hostFailed = false;
    bool outOfTime = false;
};

// Where the filter stood before a section: the section's index and the
// resume state that holds the reader position.
struct ResumePoint {
    int section = 0;
    std::array<uint8_t, VwResumeStateSize> state{};
};

class FilterSession {
public:
    // Allocates the instance and installs `host` in it.
    explicit FilterSession(SessionHost &host);
    ~FilterSession();
    FilterSession(const FilterSession &) = delete;
    FilterSession &operator=(const FilterSession &) = delete;

    FilterInstance *instance() const noexcept { return instance_.get(); }
    // `hostCharSet` is the word the host leaves in the open record.
    uint16_t Open(HostFile *file, uint32_t hostCharSet = 0);
    const OpenInfo &openInfo() const noexcept { return info_; }
    // Sections end OutOfTime once `deadline` passes; looked at before every read.
    void SetDeadline(const Deadline &deadline) noexcept { deadline_ = deadline; }
    uint16_t Section();
    uint16_t Read();
    void Close();

    // One break-answering read takes a whole slide; a section that needs this
    // many reads means the filter makes no progress.
    static constexpr int kMaxReadsPerSection = 100000;
    // The filter numbers its sections in 16 bits.
    static constexpr int kMaxSections = 65535;

    // VwStreamSection, then VwStreamRead until a break or the data ends it.
    SectionResult PullSection(int maxReads = kMaxReadsPerSection);
    // The 1-based number of the section pulled last (or being pulled).
    int sectionNumber() const noexcept { return section_; }

    // Before a section: the reader position goes into the resume state, which is kept.
    ResumePoint Save();
    // Back to a saved point; false when the filter cannot seek there.
    bool Restore(const ResumePoint &point);

    // A point from which the section of index `section` (1 or more) begins
    // at the slide container whose header lies at `position`: past a slide
    // the filter could not finish, the next one. The counters the filter
    // keeps across sections stay as they are now.
    ResumePoint SlideAt(int section, uint32_t position);
    // Where the section after the one pulled last begins, as the filter keeps it.
    uint32_t nextSlidePosition();

    // Opens the file and pulls every section out.
    RunResult Run(HostFile *file, int maxReadsPerSection = kMaxReadsPerSection);

private:
    struct FreeInstance {
        void operator()(FilterInstance *instance) const noexcept { VwFreeProc(instance); }
    };

    SessionHost &host_;
    std::unique_ptr<FilterInstance, FreeInstance> instance_;
    HostFile *file_ = nullptr;
    OpenInfo info_{};
    Deadline deadline_;
    bool open_ = false;
    int next_ = 0;     // index of the section the filter stands before
    int section_ = 0;  // number of the section pulled last
};

}  // namespace ppt95::host
