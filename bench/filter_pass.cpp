// The filter's own pass over a presentation as a whole process, the baseline
// of the ppt95 process benchmarks: the same libraries loaded, the compound
// file opened, every section pulled out through the recording host, nothing
// printed.
#include <cstdio>

#include "host/compound_file.h"
#include "host/recording_host.h"
#include "host/session.h"

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: ppt95_filter_pass FILE\n");
        return 2;
    }
    auto opened = ppt95::host::CompoundFile::OpenPath(argv[1]);
    if (!opened.file) return 1;
    ppt95::host::RecordingHost host;
    ppt95::host::FilterSession session(host);
    const ppt95::host::RunResult run = session.Run(opened.file->file());
    return run.openStatus == VwStatusOk ? 0 : 1;
}
