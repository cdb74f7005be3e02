// The loadable library exports exactly the filter's interface: read back from
// its dynamic symbol table.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <set>
#include <sstream>
#include <string>

namespace {

const std::string kLibrary = std::string(PPT95_BINARY_DIR) + "/libppt95filter.so";

struct PipeCloser {
    void operator()(FILE *pipe) const { pclose(pipe); }
};

// Names of the defined dynamic symbols, as nm lists them: "address type name".
std::set<std::string> DefinedDynamicSymbols(const std::string &library) {
    const std::string command = "nm -D --defined-only '" + library + "' 2>/dev/null";
    std::unique_ptr<FILE, PipeCloser> pipe(popen(command.c_str(), "r"));
    std::set<std::string> names;
    if (!pipe) return names;
    char line[512];
    while (std::fgets(line, sizeof(line), pipe.get()) != nullptr) {
        std::istringstream fields(line);
        std::string address, type, name;
        if (fields >> address >> type >> name) names.insert(name);
    }
    return names;
}

TEST(Exports, AreExactlyTheFilterInterface) {
    const std::set<std::string> expected = {
        "VwGetRtns",        "VwAllocProc",      "VwFreeProc",
        "VwLocalUp",        "VwLocalDown",      "VwSetUser",
        "VwGetInfo",        "VwGetData",        "VwSetData",
        "VwStreamTell",     "VwStreamSeek",     "VwStreamClose",
        "VwDoSpecial",      "VwGetSectionData", "VwSetSectionData",
        "VwStreamReadRecord", "VwSetSoRtn",     "VwStreamOpen",
        "VwStreamSection",  "VwStreamRead",     "SUMHandleSummaryInformation",
        "SUMHandleDocumentSummaryInformation", "SUMHandleNormalPropertySet", "SUMLeadByte",
        "SUMOutputLPSTR",   "SUMOutputLPWSTR",  "sumgetword",
        "sumgetdword",
        // The opt-in extension: the one name beyond the interface it extends.
        "VwSetExtensionRtn",
    };
    ASSERT_EQ(expected.size(), 29u);
    const std::set<std::string> actual = DefinedDynamicSymbols(kLibrary);
    ASSERT_FALSE(actual.empty()) << "no symbols read from " << kLibrary;
    EXPECT_EQ(actual, expected);
}

}  // namespace
