// Record types of the document stream that the filter gives a role.
#pragma once

#include <cstdint>

namespace ppt95::record_type {

constexpr uint32_t kUnknown = 0;  // outside the known list: ends every walk
constexpr uint32_t kRootContainer = 3;
constexpr uint32_t kSlideAtom = 1005;
constexpr uint32_t kSlideContainer = 1006;
constexpr uint32_t kSlideIdentityAtom = 1007;
constexpr uint32_t kSkippedContainer1008 = 1008;
constexpr uint32_t kEnvironmentContainer = 1010;
constexpr uint32_t kColourTableAtom = 1012;
constexpr uint32_t kMasterContainer = 1016;
constexpr uint32_t kListContainer = 2000;
constexpr uint32_t kListAtom = 2001;
constexpr uint32_t kFontListMarker = 2005;
constexpr uint32_t kPictureListMarker = 2006;
constexpr uint32_t kPictureRecord = 2012;
constexpr uint32_t kEmptyListEntry = 2018;
constexpr uint32_t kTextPartSeparator = 2028;
constexpr uint32_t kTextDataRecord = 2030;
constexpr uint32_t kGroupContainer = 3001;  // the author's group: its objects in a list inside
constexpr uint32_t kStyleAtom = 3005;
constexpr uint32_t kLineEndsAtom = 3007;  // a code for each end of a line or point list
constexpr uint32_t kObjectAtom = 3009;
constexpr uint32_t kPlaceholderContainer = 3010;
constexpr uint32_t kPlaceholderAtom = 3011;
constexpr uint32_t kSkippedContainer3012 = 3012;
constexpr uint32_t kLineAtom = 3015;
constexpr uint32_t kPolygonAtom = 3017;
constexpr uint32_t kArcAtom = 3019;
constexpr uint32_t kPolygonPointsAtom = 3035;
constexpr uint32_t kTextFlagsAtom = 4000;
constexpr uint32_t kTextContainer = 4001;
constexpr uint32_t kTextBoxAtom = 4003;
constexpr uint32_t kPictureCropAtom = 4015;
constexpr uint32_t kRulerListMarker = 4016;
constexpr uint32_t kRulerAtom = 4019;
constexpr uint32_t kRulerReferenceAtom = 4021;
constexpr uint32_t kFontEntityAtom = 4023;
constexpr uint32_t kStringAtom = 4026;
constexpr uint32_t kPictureEnd4032 = 4032;
constexpr uint32_t kPictureRecord4033 = 4033;
constexpr uint32_t kPictureReferenceAtom = 4036;
constexpr uint32_t kPictureEnd4047 = 4047;
constexpr uint32_t kPlaceholderSettingsContainer = 4057;
constexpr uint32_t kPlaceholderSettingsAtom = 4058;
constexpr uint32_t kTabStopListAtom = 4070;
constexpr uint32_t kPictureEnd4075 = 4075;

// List container instances.
constexpr uint32_t kSlideListInstance = 10;
constexpr uint32_t kMasterListInstance = 11;

}  // namespace ppt95::record_type
