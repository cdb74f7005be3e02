/*
 * Decides how a picture enters a package: its media type, whether to deflate it, and which bytes
 * to pack.
 */
#include "package/pictures.h"

namespace ppt95::package {

const char *MediaTypeOf(model::PictureKind kind) {
    switch (kind) {
    case model::PictureKind::Wmf: return "image/x-wmf";
    case model::PictureKind::Emf: return "image/x-emf";
    case model::PictureKind::Pict: return "image/pict";
    case model::PictureKind::Bmp: return "image/bmp";
    case model::PictureKind::Png: return "image/png";
    case model::PictureKind::Jpeg: return "image/jpeg";
    case model::PictureKind::Gif: return "image/gif";
    case model::PictureKind::Tiff: return "image/tiff";
    case model::PictureKind::Unknown: break;
    }
    // The switch has no default, so compilers that warn about unhandled enumerators point out a
    // new kind here.
    return nullptr;
}

Compression CompressionOf(model::PictureKind kind) {
    const bool compressed = kind == model::PictureKind::Png || kind == model::PictureKind::Jpeg || kind == model::PictureKind::Gif;
    return compressed ? Compression::Stored : Compression::Deflated;
}

std::string_view PackedBytesOf(const model::Picture &picture) {
    if (picture.data.empty() || MediaTypeOf(picture.kind) == nullptr) return {};
    // The view borrows the picture's own buffer, so the picture must outlive it and stay unchanged
    // meanwhile.
    return {reinterpret_cast<const char *>(picture.data.data()), picture.data.size()};
}

}  // namespace ppt95::package
