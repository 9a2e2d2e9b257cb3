// Must build with a game folder's include path: the platform surface and the game folders.
#include "car/slide.h"
#include "flow/LevelLoader.h"
#include "platform/component.h"
#include "platform/runtime.h"
#include "services/RewardManager.h"
#include "skins/carselect.h"
#include "world/cameramovement.h"
