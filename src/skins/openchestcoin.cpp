#include "skins/openchestcoin.h"

namespace axle {

void openchestcoin::winsoon() {}

}  // namespace axle
