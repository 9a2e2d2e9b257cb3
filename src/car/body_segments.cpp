#include "car/body_segments.h"

#include "car/slide.h"

namespace axle {

void BodySegments::gain(slide&) {}
void BodySegments::drop(slide&, Drop) {}
void BodySegments::extrawheel(slide&) {}
Routine BodySegments::cubecheck(slide&) { co_return; }

}  // namespace axle
