#include "engine/services/WebStorage.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// The page's script (app/web/shell.html) owns the mount and the coalescing of flushes.
EM_JS(void, sandforge_storage_flush, (), {
    if (Module.sandforgeStorageFlush) Module.sandforgeStorageFlush();
});
EM_JS(int, sandforge_storage_flushes_done, (), { return Module.sandforgeStorageFlushes | 0; });
#endif

namespace engine {

void WebStorage::Flush() {
#ifdef __EMSCRIPTEN__
    sandforge_storage_flush();
#endif
}

int WebStorage::FlushesDone() {
#ifdef __EMSCRIPTEN__
    return sandforge_storage_flushes_done();
#else
    return 0;
#endif
}

}  // namespace engine
