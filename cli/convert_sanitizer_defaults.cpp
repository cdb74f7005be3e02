// Under the sanitizers only: what ppt95-convert's leak checker passes over.
// Fontconfig keeps the patterns it matched in caches that pango's font map
// owns for the life of the process and never frees at exit; cairo may keep a
// played metafile's recording alive after every surface using it is gone.
extern "C" const char *__lsan_default_suppressions();
extern "C" const char *__lsan_default_suppressions() {
    return "leak:libfontconfig.so\n"
           "leak:ppt95::render::DecodeWmf\n";
}

// The suppressions name functions that only a full unwind through the
// libraries' frames (built without frame pointers) finds.
extern "C" const char *__asan_default_options();
extern "C" const char *__asan_default_options() { return "fast_unwind_on_malloc=0"; }
