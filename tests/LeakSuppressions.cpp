// Linked into every test in sanitizer builds. Not ours to free: the desktop bus library
// that SDL's audio and video start-up load keeps a cache for the process, and the
// software GL driver (and the LLVM it compiles shaders with) keeps allocations of its
// shader variants past the context's end.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\n"
         "leak:swrast_dri.so\n"
         "leak:libLLVM-\n";
}
