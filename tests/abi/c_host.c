/*
 * An outside host written in plain C: it knows only the public header, loads
 * the library from the path given on its command line and goes through the
 * set-up calls a host makes. Exits 0 when every check holds.
 */
#include <dlfcn.h>
#include <stdio.h>
#include <string.h>

#include "ppt95/filter.h"

/* The table has two slots more than the 22 entries main asks for, and each resume state buffer has
   16 bytes more than the state, so writes past the end land where they can be seen. */
enum { TableLength = 24, GuardBytes = 16 };

/* The table stores every entry as a plain VwRoutine. Each call casts back to the signature given
   here, since C leaves a call through an incompatible function type undefined. */
typedef void (*GetRtnsRoutine)(VwRoutine *, uint32_t);
typedef FilterInstance *(*AllocProcRoutine)(void);
typedef void (*FreeProcRoutine)(FilterInstance *);
typedef void (*LocalUpRoutine)(uint32_t, uint32_t *, FilterInstance *);
typedef void (*SetUserRoutine)(UserWord, UserWord, FilterInstance *);
typedef void (*SetSoRtnRoutine)(uint32_t, VwRoutine, FilterInstance *);
typedef uint32_t (*GetInfoRoutine)(void *, uint32_t);
typedef void (*GetDataRoutine)(void *, FilterInstance *);
typedef void (*SetDataRoutine)(const void *, FilterInstance *);
typedef void (*StreamCloseRoutine)(HostFile *, FilterInstance *);

static int failures = 0;

/* Counts failures instead of exiting, so one run reports as many as it can; main returns early
   only where later steps need the missing result. */
static void Check(int condition, const char *what) {
    if (!condition) {
        fprintf(stderr, "c_host: %s\n", what);
        ++failures;
    }
}

static int32_t HostBreak(uint32_t code, uint32_t zero, UserWord userWord1, UserWord userWord2) {
    (void)code;
    (void)zero;
    (void)userWord1;
    (void)userWord2;
    return 0;
}

/* Besides being registered for OutChar, its address serves main as the marker for untouched table
   entries. */
static int32_t HostChar(uint32_t code, UserWord userWord1, UserWord userWord2) {
    (void)code;
    (void)userWord1;
    (void)userWord2;
    return 0;
}

/* The routine a symbol names, or null. */
static VwRoutine Symbol(void *library, const char *name) {
    /* ISO C defines no conversion from an object pointer to a function pointer, so the bits are
       copied. This relies on both having the same size, as on platforms with dlsym. */
    VwRoutine routine = NULL;
    void *address = dlsym(library, name);
    memcpy(&routine, &address, sizeof(routine));
    return routine;
}

/* Sets a known state, reads it back, then sets what was read and reads again, so both directions
   have to agree byte for byte. */
static void CheckResumeStateRoundTrip(VwRoutine *table, FilterInstance *instance) {
    unsigned char first[VwResumeStateSize + GuardBytes];
    unsigned char second[VwResumeStateSize + GuardBytes];
    unsigned char pattern[VwResumeStateSize];
    size_t index;
    /* The values run 1, 6, 11 and so on, wrapping to 0 at index 51. As 5 is odd, 256 bytes pass
       before the sequence repeats, so shifted or partly copied data shows. */
    for (index = 0; index < sizeof(pattern); ++index) pattern[index] = (unsigned char)(index * 5 + 1);
    memset(first, 0xEE, sizeof(first));
    memset(second, 0xEE, sizeof(second));
    ((SetDataRoutine)table[VwEntrySetData])(pattern, instance);
    ((GetDataRoutine)table[VwEntryGetData])(first, instance);
    Check(memcmp(first, pattern, sizeof(pattern)) == 0, "the resume state did not come back out");
    ((SetDataRoutine)table[VwEntrySetData])(first, instance);
    ((GetDataRoutine)table[VwEntryGetData])(second, instance);
    /* The comparison includes the guard bytes, so an overrun that differs between the two reads
       fails here as well. */
    Check(memcmp(first, second, sizeof(first)) == 0, "the resume state changed on the way back");
    for (index = VwResumeStateSize; index < sizeof(first); ++index) {
        Check(first[index] == 0xEE, "VwGetData wrote past the resume state");
    }
}

int main(int argc, char **argv) {
    void *library;
    VwRoutine table[TableLength];
    /* It is not null and belongs to this program, so it differs from both a cleared entry and a
       routine of the library. */
    VwRoutine untouched = (VwRoutine)&HostChar; /* marks entries the filter must leave alone */
    GetRtnsRoutine getRtns;
    FilterInstance *instance;
    uint32_t localValue = 0;
    uint16_t resumeSize = 0;
    int entry;

    if (argc != 2) {
        fprintf(stderr, "usage: c_host LIBRARY\n");
        return 2;
    }
    /* RTLD_NOW makes an unresolved function fail here and not at its first call; RTLD_LOCAL keeps
       the library's names out of the global scope. */
    library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (library == NULL) {
        fprintf(stderr, "c_host: %s\n", dlerror());
        return 1;
    }
    getRtns = (GetRtnsRoutine)Symbol(library, "VwGetRtns");
    Check(getRtns != NULL, "VwGetRtns is not exported");
    if (getRtns == NULL) return 1;

    for (entry = 0; entry < TableLength; ++entry) table[entry] = untouched;
    /* A count of 22 covers entries 0 to 21, which leaves 22 and 23 to show an overrun. */
    getRtns(table, 22);
    for (entry = VwEntryStreamOpen; entry <= VwEntryStreamClose; ++entry) Check(table[entry] != NULL, "empty entry");
    Check(table[15] == NULL && table[16] == NULL, "entries 15 and 16 are not null");
    /* Comparing with the exported symbol proves the slot holds the right routine, not merely some
       address. */
    Check(table[VwEntryAllocProc] == Symbol(library, "VwAllocProc"), "entry 10 is not VwAllocProc");
    Check(table[17] == Symbol(library, "VwDoSpecial"), "entry 17 is not the no-op routine");
    Check(table[17] == Symbol(library, "VwStreamReadRecord"), "the no-op names differ");
    Check(table[22] == untouched && table[23] == untouched, "entries beyond 21 were written");

    /* Item 1 is the size of the resume state, stored as 16 bits. It must match VwResumeStateSize,
       which sizes the buffers of the round trip. */
    Check(((GetInfoRoutine)table[VwEntryGetInfo])(&resumeSize, 1) == 1, "VwGetInfo item 1 failed");
    Check(resumeSize == VwResumeStateSize, "VwGetInfo item 1 is not 749");

    instance = ((AllocProcRoutine)table[VwEntryAllocProc])();
    Check(instance != NULL, "VwAllocProc gave no instance");
    if (instance == NULL) return 1;
    ((LocalUpRoutine)table[VwEntryLocalUp])(5, &localValue, instance);
    Check(localValue == 5, "VwLocalUp did not store its value");
    ((SetSoRtnRoutine)table[VwEntrySetSoRtn])(OutBreak, (VwRoutine)&HostBreak, instance);
    ((SetSoRtnRoutine)table[VwEntrySetSoRtn])(OutChar, (VwRoutine)&HostChar, instance);
    ((SetUserRoutine)table[VwEntrySetUser])((UserWord)&localValue, 0, instance);

    CheckResumeStateRoundTrip(table, instance);

    ((StreamCloseRoutine)table[VwEntryStreamClose])(NULL, instance);
    ((FreeProcRoutine)table[VwEntryFreeProc])(instance);
    /* Unloading comes last because the close and free routines called just before are code inside
       the library. */
    dlclose(library);
    if (failures == 0) printf("c_host: all checks passed\n");
    return failures == 0 ? 0 : 1;
}
