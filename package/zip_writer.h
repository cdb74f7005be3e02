// ZIP packages (Office Open XML, OpenDocument) built in memory with libzip,
// entries in the order they are added, so that a format that wants one entry
// first and stored (OpenDocument's mimetype) gets it.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "host/deadline.h"

namespace ppt95::package {

class ZipError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class Compression { Stored, Deflated };

class ZipWriter {
public:
    // An entry that owns its bytes.
    void Add(std::string name, std::string bytes, Compression compression = Compression::Deflated);
    // An entry whose bytes stay the caller's until Finish returns.
    void AddView(std::string name, std::string_view bytes, Compression compression = Compression::Deflated);
    bool Has(std::string_view name) const;

    // The whole archive; throws ZipError when libzip fails, and
    // host::BudgetExceeded when `deadline` passes while it compresses.
    std::string Finish(const host::Deadline &deadline = {}) const;

private:
    struct Entry {
        std::string name;
        std::string owned;
        std::string_view view;
        Compression compression = Compression::Deflated;
        std::string_view bytes() const { return view.data() != nullptr ? view : std::string_view(owned); }
    };
    std::vector<Entry> entries_;
};

}  // namespace ppt95::package
