// Leaks the test program's leak checker is told to pass over:
// fontconfig keeps its matched patterns in caches that pango's font map owns
// for the life of the process and never frees at exit.
extern "C" const char *__lsan_default_suppressions();
extern "C" const char *__lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

// The suppression above names a library, which only a full unwind of the
// libraries' frames (built without frame pointers) finds in the stacks.
extern "C" const char *__asan_default_options();
extern "C" const char *__asan_default_options() { return "fast_unwind_on_malloc=0"; }
