// Whole files that are not a sound PowerPoint 95 presentation, or only just
// one: the inputs an archive throws at a reader. Each function returns the
// bytes of a complete file, small enough to build in every test that needs it.
#pragma once

#include <cstdint>

#include "host/writer/record_writer.h"

namespace ppt95::writer {

// What the fixtures say about themselves, for the tests that check them.
inline constexpr const char *kDualStorageName = "PP97_DUALSTORAGE";
inline constexpr int kOddFileSlideCount = 3;       // slides of every PowerPoint 95 fixture
inline constexpr uint16_t kOddFileCodePage = 1252;  // summary code page of the fixtures that have one
inline constexpr uint16_t kDualStorageCodePage = 1250;
inline constexpr int kDamagedSlideNumber = 2;       // 1-based slide in which DamagedSlideFile's data ends

// A file of no bytes at all.
Bytes EmptyFile();

// A few lines of plain ASCII text, as a slide outline saved as text.
Bytes TextFile();

// The start of a PDF document.
Bytes PdfFile();

// A ZIP package holding "[Content_Types].xml" and "ppt/presentation.xml":
// what a PowerPoint 2007 or later presentation (.pptx) looks like from outside.
Bytes OoxmlPresentationFile();

// A compound file with a summary stream and a "Contents" stream, but no
// "PowerPoint Document" stream.
Bytes CompoundFileWithoutDocumentStream();

// A compound file that looks like a Word document: "WordDocument", "1Table"
// and a summary stream.
Bytes WordCompoundFile();

// A PowerPoint 97-2003 file: a "PowerPoint Document" stream of 8-byte record
// headers (a document container with its document atom, a slide list and
// the edit and persist records) and a "Current User" stream whose current
// user atom points at the edit record.
Bytes PowerPoint97File();

// PowerPoint97File encrypted: its "Current User" carries the encrypted
// header token, the document records are scrambled and the summary is kept
// in an "EncryptedSummary" stream.
Bytes EncryptedPowerPoint97File();

// A dual-storage file: the writer's PowerPoint 95 document (the sample deck,
// little-endian) at the root and a PowerPoint 97 document in the
// "PP97_DUALSTORAGE" storage, with a summary of code page kDualStorageCodePage.
Bytes DualStorageFile();

// The same two documents the other way round: PowerPoint 97 at the root,
// PowerPoint 95 in the "PP97_DUALSTORAGE" storage.
Bytes DualStorageFileWith95InStorage();

// A PowerPoint 4.0 file: a compound file whose presentation is the "PP40" stream.
Bytes PowerPoint4File();

// The sample PowerPoint 95 deck as a compound file, cut off halfway through
// its bytes (as an interrupted copy leaves it).
Bytes TruncatedPowerPoint95File();

// A PowerPoint 95 deck whose document stream ends in the middle of slide
// kDamagedSlideNumber: the open succeeds (the slide list comes last, and the
// slides do not draw the master's objects, which would be read behind it), the
// slides before it read whole, and the filter reports the end of the data
// inside that slide.
Bytes DamagedSlideFile();

// The sample PowerPoint 95 deck, sound, as a compound file with a summary of
// code page kOddFileCodePage: the reference the odd files are variations of.
Bytes SoundPowerPoint95File(ByteOrder order = ByteOrder::kLittle);

}  // namespace ppt95::writer
