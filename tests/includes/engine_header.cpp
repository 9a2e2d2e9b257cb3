// Must not build with a game folder's include path: game code reaches the engine only
// through platform/.
#include "engine/engine.h"
