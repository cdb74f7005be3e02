#include "package/package_entries.h"

#include "package/pictures.h"

namespace ppt95::package {

void PackageEntries::Add(std::string name, std::string type, std::string bytes, Compression compression) {
    entries_.push_back(PackageEntry{std::move(name), std::move(type), std::move(bytes), std::nullopt, compression});
}

void PackageEntries::AddView(std::string name, std::string type, std::string_view bytes, Compression compression) {
    entries_.push_back(PackageEntry{std::move(name), std::move(type), {}, bytes, compression});
}

void PackageEntries::MoveInto(ZipWriter &zip) {
    for (PackageEntry &entry : entries_) {
        if (entry.view) zip.AddView(std::move(entry.name), *entry.view, entry.compression);
        else zip.Add(std::move(entry.name), std::move(entry.bytes), entry.compression);
    }
    entries_.clear();
}

PictureFiles::PictureFiles(const model::Document &document, const Renditions &renditions, const std::string &folder, PackageEntries &entries) {
    const size_t count = document.pictures.size();
    originals_.resize(count);
    renditions_.resize(count);
    for (size_t index = 0; index < count; ++index) {
        const model::Picture &picture = document.pictures[index];
        const std::string_view bytes = PackedBytesOf(picture);
        if (bytes.empty()) continue;
        const std::string stem = "image" + std::to_string(index + 1);
        originals_[index] = stem + "." + model::ExtensionOf(picture.kind);
        entries.AddView(folder + "/" + originals_[index], MediaTypeOf(picture.kind), bytes, CompressionOf(picture.kind));
        if (const std::string *png = RenditionOf(renditions, int(index))) {
            renditions_[index] = stem + ".png";
            entries.AddView(folder + "/" + renditions_[index], MediaTypeOf(model::PictureKind::Png), *png, Compression::Stored);
        }
    }
}

const std::string &PictureFiles::NameIn(const std::vector<std::string> &names, int picture) {
    static const std::string kNone;
    if (picture < 0 || size_t(picture) >= names.size()) return kNone;
    return names[size_t(picture)];
}

}  // namespace ppt95::package
