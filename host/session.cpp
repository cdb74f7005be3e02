#include "host/session.h"

#include <cstring>

namespace ppt95::host {

FilterSession::FilterSession(SessionHost &host) : host_(host), instance_(VwAllocProc()) {
    if (instance_) host_.Install(instance_.get());
}

// The stream close takes the instance, so it must run here, before the member instance_ is freed.
FilterSession::~FilterSession() { Close(); }

uint16_t FilterSession::Open(HostFile *file, uint32_t hostCharSet) {
    Close();
    if (!instance_) return VwStatusCannotOpen;
    file_ = file;
    info_ = OpenInfo{};
    info_.CharSet = hostCharSet;
    next_ = 0;
    section_ = 0;
    open_ = true;  // even a failed open may leave tables that close releases
    return VwStreamOpen(file, 0, 0, &info_, instance_.get());
}

uint16_t FilterSession::Section() {
    if (!open_) return VwStatusEndOfDocument;
    return VwStreamSection(file_, instance_.get());
}

uint16_t FilterSession::Read() {
    if (!open_) return VwStatusEndOfDocument;
    return VwStreamRead(file_, instance_.get());
}

void FilterSession::Close() {
    if (!open_) return;
    VwStreamClose(file_, instance_.get());
    open_ = false;
}

SectionResult FilterSession::PullSection(int maxReads) {
    SectionResult result;
    if (host_.failed()) {
        result.end = SectionEnd::HostFailed;
        return result;
    }
    if (next_ >= kMaxSections) {
        result.end = SectionEnd::Limit;
        return result;
    }
    host_.ForgetBreak();
    section_ = next_ + 1;
    const bool begun = Section() == VwStatusOk;
    if (host_.failed()) {
        result.end = SectionEnd::HostFailed;
        return result;
    }
    if (!begun) {
        result.end = SectionEnd::NoSection;
        return result;
    }
    ++next_;
    result.begun = true;
    for (;;) {
        if (result.reads >= maxReads) {
            result.end = SectionEnd::Limit;
            return result;
        }
        // One read can take a whole slide, so the clock is cheap beside it.
        if (deadline_.Passed()) {
            result.end = SectionEnd::OutOfTime;
            return result;
        }
        ++result.reads;
        host_.ForgetBreak();  // a read that ends without a break must not reuse an old code
        const bool endOfData = Read() == VwStatusEndOfDocument;
        if (host_.failed()) {
            result.end = SectionEnd::HostFailed;
        } else if (host_.lastBreak() == VwBreakNextSlide) {
            result.end = SectionEnd::NextSlide;
        } else if (host_.lastBreak() == VwBreakSlidesOver) {
            result.end = SectionEnd::LastSlide;
        } else if (endOfData) {
            result.end = SectionEnd::Damaged;
        } else {
            continue;
        }
        return result;
    }
}

ResumePoint FilterSession::Save() {
    ResumePoint point;
    point.section = next_;
    if (!open_) return point;
    VwStreamTell(file_, instance_.get());  // the reader position goes into the resume state
    VwGetData(point.state.data(), instance_.get());
    return point;
}

bool FilterSession::Restore(const ResumePoint &point) {
    if (!open_) return false;
    // The seek takes its target from the resume state, so the state goes in first. A point saved
    // with next_ 2 makes the next pull section number 3.
    VwSetData(point.state.data(), instance_.get());
    if (VwStreamSeek(file_, instance_.get()) == VwStatusSeekFailed) return false;
    next_ = point.section;
    return true;
}

namespace {

template <class T>
void Put(std::array<uint8_t, VwResumeStateSize> &state, size_t offset, T value) {
    std::memcpy(state.data() + offset, &value, sizeof(value));
}

}  // namespace

ResumePoint FilterSession::SlideAt(int section, uint32_t position) {
    ResumePoint point;
    point.section = section;
    if (!open_) return point;
    VwGetData(point.state.data(), instance_.get());
    Put(point.state, VwResumeSectionNumber, static_cast<uint16_t>(section));
    Put(point.state, VwResumeNextSlidePos, position);
    Put(point.state, VwResumeSavedPosition, position);
    Put(point.state, VwResumePlaceholderKind, uint8_t{0});
    Put(point.state, VwResumeTextRotationPending, uint32_t{0});
    return point;
}

uint32_t FilterSession::nextSlidePosition() {
    std::array<uint8_t, VwResumeStateSize> state{};
    if (open_) VwGetData(state.data(), instance_.get());
    uint32_t position = 0;
    std::memcpy(&position, state.data() + VwResumeNextSlidePos, sizeof(position));
    return position;
}

RunResult FilterSession::Run(HostFile *file, int maxReadsPerSection) {
    RunResult result;
    result.openStatus = Open(file);
    if (result.openStatus != VwStatusOk) return result;
    SectionResult pulled;
    do {
        pulled = PullSection(maxReadsPerSection);
        result.readCalls += pulled.reads;
        if (pulled.begun) ++result.sections;
    } while (!EndsDocument(pulled.end));
    result.end = pulled.end;
    result.endOfData = pulled.end == SectionEnd::NoSection || pulled.end == SectionEnd::Damaged;
    result.slidesOver = pulled.end == SectionEnd::LastSlide;
    result.callLimitReached = pulled.end == SectionEnd::Limit;
    result.hostFailed = pulled.end == SectionEnd::HostFailed;
    result.outOfTime = pulled.end == SectionEnd::OutOfTime;
    return result;
}

}  // namespace ppt95::host
