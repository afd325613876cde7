// The leak checker's defaults for a program that draws text (the tool and
// its unit tests): linked into each of them as an object of its own
// (ruv_leak_check_defaults in tool/CMakeLists.txt), since the checker
// looks for the two functions by name and no call pulls them from a
// library.

#if defined(__SANITIZE_ADDRESS__)
#define RUVBASE_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RUVBASE_LEAK_CHECKED 1
#endif
#endif

#ifdef RUVBASE_LEAK_CHECKED
// For the leak checker of the sanitizer builds: fontconfig keeps a few
// hundred bytes of its configuration for the whole run and never frees
// them, whatever its callers do, and the C library's newlocale keeps the
// list it makes of LOCPATH. Neither is ours to free; the checker stays
// quiet about them.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:__argz_add_sep\n";
}
extern "C" const char* __lsan_default_options() {
  return "print_suppressions=0";
}
#endif
