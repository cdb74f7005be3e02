// The files of a package in the order they are added, each under the media
// type the package's index (content types, manifest) lists it by, and the
// document's pictures among them: what every package format's builder keeps
// before its index and archive are written.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/model/document.h"
#include "package/renditions.h"
#include "package/zip_writer.h"

namespace ppt95::package {

struct PackageEntry {
    std::string name;
    std::string type;  // empty where the index names none
    std::string bytes;
    std::optional<std::string_view> view;  // bytes that stay the caller's instead
    Compression compression = Compression::Deflated;
};

class PackageEntries {
public:
    void Add(std::string name, std::string type, std::string bytes, Compression compression = Compression::Deflated);
    // An entry whose bytes stay the caller's until the archive is made.
    void AddView(std::string name, std::string type, std::string_view bytes, Compression compression);
    const std::vector<PackageEntry> &list() const { return entries_; }
    // Every entry into the archive, after what it already holds, in the order added.
    void MoveInto(ZipWriter &zip);

private:
    std::vector<PackageEntry> entries_;
};

// Each of the document's pictures once, as the document stores it, as
// FOLDER/imageN.EXT (N from 1, by picture index), and its rendition beside
// it as FOLDER/imageN.png; none for a picture the package cannot hold.
class PictureFiles {
public:
    PictureFiles(const model::Document &document, const Renditions &renditions, const std::string &folder, PackageEntries &entries);
    // The picture's file name in the folder; empty when the package holds none.
    const std::string &Original(int picture) const { return NameIn(originals_, picture); }
    const std::string &Rendition(int picture) const { return NameIn(renditions_, picture); }

private:
    static const std::string &NameIn(const std::vector<std::string> &names, int picture);
    std::vector<std::string> originals_;   // by picture index
    std::vector<std::string> renditions_;  // by picture index
};

}  // namespace ppt95::package
