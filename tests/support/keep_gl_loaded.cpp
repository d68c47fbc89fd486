// Sanitizer builds only: Mesa's EGL and software GL driver keep a few allocations for the life of the
// process and are unloaded when SDL shuts video down, which leaves LeakSanitizer with reports it can neither
// symbolise nor suppress. Loading them once here with RTLD_NODELETE keeps them mapped, so
// tests/lsan.supp can name them; leaks in our own code are still reported.
#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>

#include <initializer_list>

namespace {
struct KeepGlLoaded {
    KeepGlLoaded() {
        for (const char* library : {"libEGL.so.1", "libEGL_mesa.so.0", "libGL.so.1", "libGLX_mesa.so.0",
                                    "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
            dlopen(library, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
    }
};
const KeepGlLoaded keepGlLoaded;
}  // namespace
#endif
