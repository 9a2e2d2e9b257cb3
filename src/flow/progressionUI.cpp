#include "flow/progressionUI.h"

namespace axle {

void progressionUI::creation() {}
void progressionUI::updateprogress() {}
void progressionUI::saveprogress() {}

}  // namespace axle
