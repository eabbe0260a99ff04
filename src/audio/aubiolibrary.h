#pragma once

#include <aubio/aubio.h>

// The tempo tracker's library, loaded when a tempo is first asked for. It brings a whole media
// framework with it (some 25 MB of memory and 150 shared libraries), which every other audio
// operation, and every command of the command-line tool, can start without.
namespace aubiolibrary {

struct stFunctions {
    decltype(&new_aubio_tempo) newTempo = nullptr;
    decltype(&del_aubio_tempo) delTempo = nullptr;
    decltype(&aubio_tempo_do) tempoDo = nullptr;
    decltype(&aubio_tempo_get_bpm) tempoBpm = nullptr;
    decltype(&aubio_tempo_get_confidence) tempoConfidence = nullptr;
    decltype(&new_fvec) newVector = nullptr;
    decltype(&del_fvec) delVector = nullptr;
};

// The functions, or null when the library cannot be loaded (the tempo is then not estimated).
const stFunctions* functions();

} // namespace aubiolibrary
