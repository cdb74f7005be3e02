// The streams PowerPoint 95 saves beside its document stream: the name of the
// user who saved it ("Current User") and the directory of the presentation's
// persistent storages. Other readers take a compound file for a PowerPoint 95
// presentation only when that directory is there.
#pragma once

#include <string_view>

#include "host/writer/presentation.h"

namespace ppt95::writer {

inline constexpr const char *kCurrentUserStreamName = "Current User";
inline constexpr const char *kStorageDirectoryStreamName = "PersistentStorage Directory";
// Who the writer's decks say saved them.
inline constexpr std::string_view kSavingUser = "ppt95";

// The user's name after its 32-bit length, in the system code page.
Bytes CurrentUserStream(std::string_view user);
// One entry, the document stream, in the layout of saved files.
Bytes StorageDirectoryStream();
// Both streams under their names.
StreamSet SavedStreams(std::string_view user = kSavingUser);

}  // namespace ppt95::writer
