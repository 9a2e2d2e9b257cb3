#include "world/barrel.h"
