// Fontconfig, which text measuring and drawing load through Pango, keeps its font sets for the
// life of the process and never frees them; the leak check at exit would report them as ours.
// Only that library is named: a leak of our own code still fails the run. (The web engine's tests
// have suppressions of their own that cover it.)
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
