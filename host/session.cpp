#include "host/session.h"

namespace ppt95::host {

FilterSession::FilterSession(RecordingHost &host) : host_(host), instance_(VwAllocProc()) {
    if (instance_ != nullptr) host_.Install(instance_);
}

FilterSession::~FilterSession() {
    Close();
    VwFreeProc(instance_);
}

uint16_t FilterSession::Open(HostFile *file, uint32_t hostCharSet) {
    Close();
    if (instance_ == nullptr) return VwStatusCannotOpen;
    file_ = file;
    info_ = OpenInfo{};
    info_.CharSet = hostCharSet;
    const uint16_t status = VwStreamOpen(file, 0, 0, &info_, instance_);
    open_ = true;  // even a failed open may leave tables that close releases
    return status;
}

uint16_t FilterSession::Section() { return VwStreamSection(file_, instance_); }

uint16_t FilterSession::Read() { return VwStreamRead(file_, instance_); }

void FilterSession::Close() {
    if (!open_) return;
    VwStreamClose(file_, instance_);
    open_ = false;
}

RunResult FilterSession::Run(HostFile *file, int maxReadCalls) {
    RunResult result;
    result.openStatus = Open(file);
    if (result.openStatus != VwStatusOk) return result;
    while (Section() == VwStatusOk) {
        ++result.sections;
        for (;;) {
            if (result.readCalls >= maxReadCalls) {
                result.callLimitReached = true;
                return result;
            }
            ++result.readCalls;
            host_.ForgetLastBreak();  // a Read that ends without a break must not reuse an old code
            if (Read() == VwStatusEndOfDocument) {
                result.endOfData = true;
                return result;
            }
            if (host_.lastBreakCode() == VwBreakSlidesOver) {
                result.slidesOver = true;
                return result;
            }
            if (host_.lastBreakCode() == VwBreakNextSlide) break;
        }
    }
    result.endOfData = true;
    return result;
}

}  // namespace ppt95::host
