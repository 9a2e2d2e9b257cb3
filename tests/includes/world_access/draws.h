// Draws itself: the scan of the game folders must refuse it.
#include <epoxy/gl.h>
