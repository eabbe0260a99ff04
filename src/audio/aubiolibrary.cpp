/*
 * Loads the tempo library by its soname at the first call to functions() and resolves seven entry
 * points into one static table. The function-local static makes the load run once, even when
 * several threads ask at the same moment. Every later call returns the same pointer, or the same
 * null.
 */
#include "audio/aubiolibrary.h"

#include "core/logging.h"

#include <dlfcn.h>

namespace aubiolibrary {

namespace {
template <typename F> bool resolve(void* library, const char* name, F& function)
{
    // dlsym yields a plain pointer, which is cast to the member's own function-pointer type, named
    // through F.
    function = reinterpret_cast<F>(dlsym(library, name));
    return function != nullptr;
}

const stFunctions* load()
{
    void* library = dlopen(LOOPDESK_AUBIO_SONAME, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        J_LOG_WARNING("the tempo library cannot be loaded: %s", dlerror());
        return nullptr;
    }
    // Kept loaded for the life of the process: the functions are used from several threads.
    static stFunctions f;
    // The first symbol that is missing ends the chain, and functions() then gives null for the
    // rest of the process.
    if (!resolve(library, "new_aubio_tempo", f.newTempo) || !resolve(library, "del_aubio_tempo", f.delTempo)
        || !resolve(library, "aubio_tempo_do", f.tempoDo)
        || !resolve(library, "aubio_tempo_get_bpm", f.tempoBpm)
        || !resolve(library, "aubio_tempo_get_confidence", f.tempoConfidence)
        || !resolve(library, "new_fvec", f.newVector) || !resolve(library, "del_fvec", f.delVector)) {
        J_LOG_WARNING("the tempo library lacks a function: %s", dlerror());
        return nullptr;
    }
    return &f;
}
} // namespace

const stFunctions* functions()
{
    static const stFunctions* const loaded = load();
    return loaded;
}

} // namespace aubiolibrary
