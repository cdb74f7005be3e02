// A package made in memory and written whole: what every package format's
// writer hands back, and the one way its file reaches the disk.
#pragma once

#include <filesystem>
#include <exception>
#include <map>
#include <new>
#include <string>

#include "host/deadline.h"

namespace ppt95::package {

// What a package does not hold, by kind, with counts.
using LeftOut = std::map<std::string, int>;

struct PackageResult {
    std::string bytes;  // the whole package; empty when it could not be made
    LeftOut leftOut;
    std::string error;  // one line, empty on success
};

struct WriteResult {
    LeftOut leftOut;
    std::string error;  // empty when `file` was written whole
};

// The package a builder makes (its Build() and leftOut()), or its failure in
// one line with no bytes: a package is whole or not at all. The deadline
// passing and memory running out go on to the caller.
template <class Builder>
PackageResult BuildPackage(Builder &builder) {
    PackageResult result;
    try {
        result.bytes = builder.Build();
    } catch (const host::BudgetExceeded &) {
        throw;  // the conversion's to report, as for every writer
    } catch (const std::bad_alloc &) {
        throw;
    } catch (const std::exception &failure) {
        result.bytes.clear();
        result.error = failure.what();
    }
    result.leftOut = builder.leftOut();
    return result;
}

// Writes the package to `file` under a temporary name, renamed when complete;
// nothing is written when the package could not be made.
WriteResult WritePackage(PackageResult package, const std::filesystem::path &file);

}  // namespace ppt95::package
