// Read by the leak checker of sanitizer builds: SDL's D-Bus connection
// (made when SDL's video starts) leaves a buffer inside libdbus for good.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
