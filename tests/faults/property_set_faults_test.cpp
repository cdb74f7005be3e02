// The property-set routines when memory is short.
#include <gtest/gtest.h>

#include <memory>

#include "host/memory_file.h"
#include "host/recording_host.h"
#include "host/writer/property_set_writer.h"
#include "interface/instance.h"
#include "io/buffered_reader.h"
#include "platform/global_memory.h"
#include "ppt95/filter.h"
#include "tests/faults/allocation_limit.h"

namespace ppt95 {
namespace {

using platform::FailAllocationsAfter;

// Runs the summary routine over a written property set with one title, allowing a chosen number of
// allocations, and looks at its status and at the calls the host recorded. Members are built in
// declaration order, so file_ must stay before reader_, which reads from it.
class PropertySetFaults : public ::testing::Test {
protected:
    PropertySetFaults()
        : file_(host::MemoryFile::Stream(
              writer::PropertySetWriter()
                  .Add(writer::PropertySection::Summary().String(writer::property_id::kTitle, "T"))
                  .Build())),
          instance_(VwAllocProc()),
          reader_(CreateReader(file_->file())) {
        host_.Install(instance_);
    }
    ~PropertySetFaults() override {
        testing::StopFailingAllocations();
        // The reader goes while the file and instance it was used with still exist; file_ is
        // released only after this body.
        DestroyReader(reader_);
        VwFreeProc(instance_);
    }

    uint32_t RunSummary(int allocationsThatSucceed) {
        uint32_t charSet = 0;
        FailAllocationsAfter(allocationsThatSucceed);
        const uint32_t status = SUMHandleSummaryInformation(reader_, &charSet, instance_);
        // Lifted before returning, so the limit covers the routine alone.
        testing::StopFailingAllocations();
        return status;
    }

    std::unique_ptr<host::MemoryFile> file_;
    FilterInstance *instance_;
    BufferedReader *reader_;
    host::RecordingHost host_;
};

TEST_F(PropertySetFaults, NoRoomForTheSectionListGivesOneAndNoOutput) {
    // The unlimited run proves that this stream does produce calls, so an empty list below means
    // something.
    ASSERT_EQ(RunSummary(-1), 0u);
    ASSERT_FALSE(host_.calls().empty());
    for (int succeed : {0, 1}) {
        host_.Clear();
        EXPECT_EQ(RunSummary(succeed), 1u) << succeed;
        EXPECT_TRUE(host_.calls().empty()) << succeed;
    }
}

TEST_F(PropertySetFaults, NoRoomForASectionsEntriesSkipsTheSection) {
    // Two allocations succeed and the third fails: status 0 but no calls. One more lets the title
    // through.
    EXPECT_EQ(RunSummary(2), 0u);
    EXPECT_TRUE(host_.calls().empty());
    EXPECT_EQ(RunSummary(3), 0u);
    EXPECT_FALSE(host_.calls().empty());
}

}  // namespace
}  // namespace ppt95
