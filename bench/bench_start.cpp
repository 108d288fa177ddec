// Linked into every benchmark program: starts the engine before main, as
// velnor and the test programs do at the top of theirs (each benchmark file
// keeps Google Benchmark's own main). engine::start writes only into storage
// that is ready before any dynamic initialisation, so running it from a
// static initialiser is safe whatever the order of the program's files.
#include "capability/engine.h"

namespace {

[[maybe_unused]] const bool kEngineStarted = (engine::start(), true);

}  // namespace
