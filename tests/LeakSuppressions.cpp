// Linked into every test in sanitizer builds: leaks inside system libraries that
// SDL loads (the session bus client) are not ours to fix.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
