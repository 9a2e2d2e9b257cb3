// Reads a file itself: the scan of the game folders must refuse it.
#include <fstream>
