// Parses JSON itself: the scan of the game folders must refuse it.
#include <nlohmann/json.hpp>
