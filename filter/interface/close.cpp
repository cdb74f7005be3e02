#include "interface/close.h"

#include "io/buffered_reader.h"

namespace ppt95 {

namespace {

void FreeBlock(Handle &block) noexcept { block = platform::GlobalFree(block); }

// Destroys the document reader and closes the stream it read when the filter
// opened that stream. A stream opened without a reader (its creation failed)
// is closed as well, so that the host gets every stream it handed out back.
void CloseDocumentStream(DocumentState &doc) noexcept {
    HostFile *file = doc.DocumentStreamFile;
    if (doc.DocumentReader != nullptr) {
        file = DestroyReader(doc.DocumentReader);
        doc.DocumentReader = nullptr;
    }
    if (doc.OwnsDocumentStream != 0 && file != nullptr) file->close(file);
    doc.OwnsDocumentStream = 0;
    doc.DocumentStreamFile = nullptr;
}

}  // namespace

// Every entry is freed, not just the first FontCount or TabStopListCount:
// those counters can fall short of the table (entries after the last font,
// an environment placed after the slide list) and the rest would leak.
void FreeHandleTable(Handle &table) noexcept {
    if (table == nullptr) return;
    {
        platform::Locked<Handle> entries(table);
        for (size_t index = 0; index < entries.count(); ++index) platform::GlobalFree(entries[index]);
    }
    FreeBlock(table);
}

void ReleaseDocument(FilterInstance &instance) noexcept {
    DocumentState &doc = instance.doc;
    FreeBlock(doc.FirstMasterColours);
    FreeBlock(doc.SecondMasterColours);
    FreeBlock(doc.SecondMasterStyle);
    FreeBlock(doc.FirstMasterStyle);
    FreeHandleTable(doc.FontTable);
    FreeBlock(doc.PictureTable);
    FreeBlock(doc.RulerTable);
    FreeHandleTable(doc.TabStopTable);
    FreeBlock(doc.PolyPoints);
    CloseDocumentStream(doc);
}

}  // namespace ppt95
