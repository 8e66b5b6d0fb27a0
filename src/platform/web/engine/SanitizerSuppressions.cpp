// The web engine's libraries keep caches for the life of the process (fonts, script engine, GLib's
// type data) and never free them; the leak check at exit would report them as ours. Only those
// libraries are named: a leak of our own code still fails the run.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n"
         "leak:libjavascriptcoregtk-4.1.so\n"
         "leak:libwebkit2gtk-4.1.so\n"
         "leak:libgtk-3.so\n"
         "leak:libgdk-3.so\n"
         "leak:libglib-2.0.so\n"
         "leak:libgobject-2.0.so\n"
         "leak:libgio-2.0.so\n";
}

// The undefined-behaviour check reads its suppressions from a file (SanitizerSuppressions.supp
// beside this one says which and why); they name the standard library's own header only.
extern "C" const char* __ubsan_default_options() { return "suppressions=" VIDEOAPP_UBSAN_SUPPRESSIONS; }
