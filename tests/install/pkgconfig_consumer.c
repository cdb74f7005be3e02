/*
 * An outside program in plain C, built against the installed filter with
 * `pkg-config --cflags --libs ppt95filter` and nothing of the project's
 * source tree. Its host file reads the presentation's streams with libgsf;
 * it pulls every section out of the document and prints how many there were.
 *
 * usage: pkgconfig_consumer PRESENTATION
 */
#include <gsf/gsf.h>
#include <ppt95/filter.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Counts a presentation's sections from C, with structs whose first member is the filter's
   HostFile and whose callbacks cast that pointer back. main fills in a PresentationFile on its
   stack, and PresentationOpen makes a heap StreamFile for each stream requested, which StreamClose
   frees. CountSections drives the filter, while HostBreak passes the reason for each stop back
   through the Host struct. Cleanup is by hand, so each way out has to release what was acquired
   before it. */
enum {
    HostOk = 0,
    HostFailed = -1,
    /* Far more reads than any real presentation needs. */
    MaxReadCalls = 1000000
};

/* One stream read whole into memory. */
typedef struct StreamFile {
    HostFile file; /* first member: the filter's HostFile pointer is this object */
    guint8 *bytes;
    uint32_t size;
    uint32_t position;
} StreamFile;

/* The compound file: it is no document stream itself, it opens its streams. */
typedef struct PresentationFile {
    HostFile file; /* first member */
    GsfInfile *infile;
} PresentationFile;

typedef struct Host {
    uint32_t lastBreak;
} Host;

/* Releases both allocations made by ReadStream, bytes first because its pointer is stored in the
   struct. */
static int32_t StreamClose(HostFile *file) {
    StreamFile *self = (StreamFile *)file;
    free(self->bytes);
    free(self);
    return HostOk;
}

static int32_t StreamRead(HostFile *file, void *buffer, uint32_t max, uint32_t *count) {
    StreamFile *self = (StreamFile *)file;
    /* A seek may have gone past the end, where the plain subtraction would wrap; such a position
       has nothing left. */
    uint32_t left = self->position < self->size ? self->size - self->position : 0;
    uint32_t taken = max < left ? max : left;
    /* At the end no bytes are copied, yet the call still succeeds with a count of 0, which is how
       the end shows. */
    if (taken != 0) memcpy(buffer, self->bytes + self->position, taken);
    self->position += taken;
    *count = taken;
    return HostOk;
}

/* Sets the position without limiting it to the stream's size. For the relative modes the offset is
   read as signed: at position 20, an offset of 0xFFFFFFF8 means -8 and gives 12. */
static int32_t StreamSeek(HostFile *file, uint32_t mode, uint32_t offset) {
    StreamFile *self = (StreamFile *)file;
    int64_t target;
    switch (mode) {
        case HostSeekFromStart:
            target = offset;
            break;
        case HostSeekRelative:
            target = (int64_t)self->position + (int32_t)offset;
            break;
        case HostSeekFromEnd:
            target = (int64_t)self->size + (int32_t)offset;
            break;
        default:
            return HostFailed;
    }
    /* Checked in 64 bits before narrowing, so a bad target fails and the old position stays. */
    if (target < 0 || target > (int64_t)UINT32_MAX) return HostFailed;
    self->position = (uint32_t)target;
    return HostOk;
}

static int32_t StreamTell(HostFile *file, uint32_t *position) {
    *position = ((StreamFile *)file)->position;
    return HostOk;
}

static int32_t StreamQuery(HostFile *file, uint32_t code, uint32_t argument) {
    (void)file;
    (void)code;
    (void)argument;
    return 1;
}

static int32_t StreamOpen(HostFile **created, uint32_t code, const StreamSpec *request, uint32_t flags) {
    (void)created;
    (void)code;
    (void)request;
    (void)flags;
    return HostFailed;
}

/* The struct belongs to main, so closing it releases nothing, unlike StreamClose. */
static int32_t PresentationClose(HostFile *file) {
    (void)file;
    return HostOk;
}

static int32_t PresentationRead(HostFile *file, void *buffer, uint32_t max, uint32_t *count) {
    (void)file;
    (void)buffer;
    (void)max;
    *count = 0;
    return HostFailed;
}

static int32_t PresentationSeek(HostFile *file, uint32_t mode, uint32_t offset) {
    (void)file;
    (void)mode;
    (void)offset;
    return HostFailed;
}

static int32_t PresentationTell(HostFile *file, uint32_t *position) {
    (void)file;
    *position = 0;
    return HostFailed;
}

static int32_t PresentationQuery(HostFile *file, uint32_t code, uint32_t argument) {
    (void)file;
    (void)code;
    (void)argument;
    return 0;
}

/* A stream of the compound file as a new StreamFile, or null. */
static StreamFile *ReadStream(GsfInfile *infile, const char *name) {
    GsfInput *input = gsf_infile_child_by_name(infile, name);
    StreamFile *stream;
    gsf_off_t size;
    if (input == NULL) return NULL;
    size = gsf_input_size(input);
    /* Zeroed memory starts the position at 0 and leaves null any HostFile routine that is not set
       below. */
    stream = calloc(1, sizeof(*stream));
    if (stream == NULL || size < 0 || size > (gsf_off_t)UINT32_MAX) {
        /* free accepts null, so one branch serves both a failed allocation and a size that is out
           of range. */
        free(stream);
        g_object_unref(input);
        return NULL;
    }
    stream->size = (uint32_t)size;
    /* malloc may return null for a size of 0, which would look like a lack of memory; asking for
       one byte keeps an empty stream valid. */
    stream->bytes = malloc(stream->size != 0 ? stream->size : 1);
    if (stream->bytes == NULL || (stream->size != 0 && gsf_input_read(input, stream->size, stream->bytes) == NULL)) {
        free(stream->bytes);
        free(stream);
        g_object_unref(input);
        return NULL;
    }
    /* The data has been copied, so the stream no longer needs libgsf's input. */
    g_object_unref(input);
    stream->file.close = &StreamClose;
    stream->file.read = &StreamRead;
    stream->file.seek = &StreamSeek;
    stream->file.tell = &StreamTell;
    stream->file.query = &StreamQuery;
    stream->file.open = &StreamOpen;
    return stream;
}

static int32_t PresentationOpen(HostFile **created, uint32_t code, const StreamSpec *request, uint32_t flags) {
    /* sizeof does not evaluate its operand, so this is fine before request is checked for null.
       The extra byte is for the terminator. */
    char name[sizeof(request->name) + 1];
    StreamFile *stream;
    (void)code;
    (void)flags;
    if (created == NULL || request == NULL || request->parent == NULL) return HostFailed;
    /* Copies the whole field, since a name that fills it has no terminator of its own; the next
       line adds one. */
    memcpy(name, request->name, sizeof(request->name));
    name[sizeof(request->name)] = '\0';
    stream = ReadStream(((PresentationFile *)request->parent)->infile, name);
    if (stream == NULL) return HostFailed;
    *created = &stream->file;
    return HostOk;
}

/* userWord1 carries the Host given to VwSetUser. Stopping at the end of a slide hands control back
   to CountSections with the code still in lastBreak. */
static int32_t HostBreak(uint32_t code, uint32_t zero, UserWord userWord1, UserWord userWord2) {
    Host *host = (Host *)userWord1;
    (void)zero;
    (void)userWord2;
    host->lastBreak = code;
    return code == VwBreakSlidesOver || code == VwBreakNextSlide ? VwBreakStop : VwBreakGoOn;
}

/* The number of sections the filter gives for the document, or -1. */
static int CountSections(HostFile *file, const char *path) {
    FilterInstance *instance = VwAllocProc();
    OpenInfo info;
    Host host = {0};
    int sections = 0;
    int reads = 0;
    /* A flag instead of an early return, so each way out of the loops reaches the close and free
       at the bottom. */
    int ended = 0;
    uint16_t status;
    if (instance == NULL) {
        fprintf(stderr, "pkgconfig_consumer: %s: no filter instance\n", path);
        return -1;
    }
    VwSetSoRtn(OutBreak, (VwRoutine)&HostBreak, instance);
    VwSetUser((UserWord)&host, 0, instance);
    memset(&info, 0, sizeof(info));
    status = VwStreamOpen(file, 0, 0, &info, instance);
    if (status != VwStatusOk) {
        fprintf(stderr, "pkgconfig_consumer: %s: the filter cannot open it (status 0x%04X)\n", path, status);
        /* The close is made after a failed open too, and before the instance it takes is freed. */
        VwStreamClose(file, instance);
        VwFreeProc(instance);
        return -1;
    }
    /* ended is tested first, so no further section is requested once the document is over or the
       limit was hit. */
    while (!ended && VwStreamSection(file, instance) == VwStatusOk) {
        ++sections;
        for (;;) {
            if (++reads > MaxReadCalls) {
                fprintf(stderr, "pkgconfig_consumer: %s: the filter does not come to an end\n", path);
                /* Replaces the count, so the caller sees a failure and not a partial number. */
                sections = -1;
                ended = 1;
                break;
            }
            /* Cleared before each read so that a break from an earlier read is not taken for a new
               one. */
            host.lastBreak = 0;
            if (VwStreamRead(file, instance) == VwStatusEndOfDocument || host.lastBreak == VwBreakSlidesOver) {
                ended = 1;
                break;
            }
            if (host.lastBreak == VwBreakNextSlide) break;
        }
    }
    VwStreamClose(file, instance);
    VwFreeProc(instance);
    return sections;
}

int main(int argc, char **argv) {
    GError *error = NULL;
    GsfInput *input;
    PresentationFile presentation;
    int sections;

    if (argc != 2) {
        fprintf(stderr, "usage: pkgconfig_consumer PRESENTATION\n");
        return 2;
    }
    input = gsf_input_stdio_new(argv[1], &error);
    if (input == NULL) {
        fprintf(stderr, "pkgconfig_consumer: %s: %s\n", argv[1], error != NULL ? error->message : "cannot open");
        g_clear_error(&error);
        return 1;
    }
    memset(&presentation, 0, sizeof(presentation));
    presentation.infile = gsf_infile_msole_new(input, &error);
    /* The compound file holds its own reference to the input, so this one can go whether or not
       the open succeeded. */
    g_object_unref(input);
    if (presentation.infile == NULL) {
        fprintf(stderr, "pkgconfig_consumer: %s: %s\n", argv[1], error != NULL ? error->message : "not a compound file");
        g_clear_error(&error);
        return 1;
    }
    presentation.file.close = &PresentationClose;
    presentation.file.read = &PresentationRead;
    presentation.file.seek = &PresentationSeek;
    presentation.file.tell = &PresentationTell;
    presentation.file.query = &PresentationQuery;
    presentation.file.open = &PresentationOpen;

    sections = CountSections(&presentation.file, argv[1]);
    /* Only now, because PresentationOpen reads streams from it while the sections are being
       counted. */
    g_object_unref(presentation.infile);
    if (sections < 0) return 1;
    printf("%d\n", sections);
    return 0;
}
