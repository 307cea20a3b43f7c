// Linked into every test in sanitizer builds: the desktop bus library that SDL's
// audio and video start-up load keeps a cache for the process; not ours to free.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
