// The project's host side of one document: an instance with a recording host
// installed, and the pull loop that takes a document out section by section.
#pragma once

#include <cstdint>

#include "host/recording_host.h"
#include "ppt95/filter.h"

namespace ppt95::host {

struct RunResult {
    uint16_t openStatus = 0;
    int sections = 0;            // sections begun (VwStreamSection returned 0)
    int readCalls = 0;           // VwStreamRead calls made
    bool endOfData = false;      // the filter reported the end of the document
    bool slidesOver = false;     // the filter sent break code 2 and the host stopped
    bool callLimitReached = false;
};

class FilterSession {
public:
    explicit FilterSession(RecordingHost &host);
    ~FilterSession();
    FilterSession(const FilterSession &) = delete;
    FilterSession &operator=(const FilterSession &) = delete;

    FilterInstance *instance() const noexcept { return instance_; }
    // `hostCharSet` is the word the host leaves in the open record.
    uint16_t Open(HostFile *file, uint32_t hostCharSet = 0);
    const OpenInfo &openInfo() const noexcept { return info_; }
    uint16_t Section();
    uint16_t Read();
    void Close();

    // Far more reads than any real deck needs: reaching it means the filter
    // stopped making progress.
    static constexpr int kDefaultMaxReadCalls = 1000000;

    // Opens the file and pulls every section out. A break code 3 ends a
    // section, code 2 or the end of the data ends the document.
    RunResult Run(HostFile *file, int maxReadCalls = kDefaultMaxReadCalls);

private:
    RecordingHost &host_;
    FilterInstance *instance_ = nullptr;
    HostFile *file_ = nullptr;
    OpenInfo info_{};
    bool open_ = false;
};

}  // namespace ppt95::host
