// Text drawn through Pango loads fontconfig's font list, which fontconfig keeps for the life of
// the process and never frees; the leak check at exit would report it as ours. Only that library
// is named: a leak of our own code still fails the run.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
