// Builds with any include path (the header is found next to this file's parent folder), so
// only the source scan can refuse it.
#include "../../../src/engine/engine.h"
