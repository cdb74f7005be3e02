// The builder's pictures: each embedded picture once in the document, shown
// by the slides' picture objects and picture fills.
#include "host/model/builder_state.h"

namespace ppt95::model::builder {

// ---- Routines ------------------------------------------------------------------------

int32_t OnEmbeddedObject(const void *record, UserWord u1, UserWord) {
    State &s = S(u1);
    if (record == nullptr) return 0;
    PictureState &pictures = s.pictures;
    const auto &object = *static_cast<const EmbeddedObjectRecord *>(record);
    const std::string stream(object.StreamName, strnlen(object.StreamName, sizeof(object.StreamName)));
    const auto key = std::make_tuple(stream, object.DataPosition, object.DataLength);
    auto found = pictures.pictureIndex.find(key);
    int index = 0;
    if (found == pictures.pictureIndex.end()) {
        if (!s.slide) return 0;  // a dropped slide's picture is not the document's until a kept slide shows it
        Picture picture;
        picture.stream = stream;
        picture.position = object.DataPosition;
        picture.length = object.DataLength;
        s.document.pictures.push_back(std::move(picture));
        index = static_cast<int>(s.document.pictures.size() - 1);
        pictures.pictureIndex.emplace(key, index);
    } else {
        index = found->second;
    }
    if (pictures.pictureFill) pictures.fillPictures[*pictures.pictureFill] = index;
    if (pictures.inPictureObject && s.slide) {
        PictureRef ref;
        ref.picture = index;
        ref.crop = Rect{static_cast<int32_t>(object.CropLeft), static_cast<int32_t>(object.CropTop),
                        static_cast<int32_t>(object.CropRight), static_cast<int32_t>(object.CropBottom)};
        ref.frame = Rect{0, 0, static_cast<int32_t>(object.FrameWidth), static_cast<int32_t>(object.FrameHeight)};
        pictures.pendingPicture = ref;
    }
    return 0;
}

int32_t OnObjectInfo(uint32_t, uint32_t, const void *record, UserWord u1, UserWord) {
    State &s = S(u1);
    PictureState &pictures = s.pictures;
    if (!pictures.pendingPicture || !s.slide) return 0;
    const auto info = Read<ObjectInfoRecord>(record, sizeof(ObjectInfoRecord));
    PictureRef ref = std::move(*pictures.pendingPicture);
    pictures.pendingPicture.reset();
    ref.frame = Rect{info.Left, info.Top, info.Left + static_cast<int32_t>(info.Width),
                     info.Top + static_cast<int32_t>(info.Height)};
    s.AddItem(std::move(ref));
    return 0;
}

}  // namespace ppt95::model::builder
