#include "world/OJig.h"

#include <cmath>

#include "platform/fields.h"
#include "platform/runtime.h"
#include "platform/transform.h"

namespace axle {

// Exposes the settings only; the phases and the base pose are runtime state.
void OJig::describe(FieldVisitor& v) {
  v.field("power", power);
  v.field("jigPosition", jigPosition);
  v.field("positionJigAmount", positionJigAmount);
  v.field("positionFrequency", positionFrequency);
  v.field("jigRotation", jigRotation);
  v.field("rotationJigAmount", rotationJigAmount);
  v.field("rotationFrequency", rotationFrequency);
  v.field("jigScale", jigScale);
  v.field("scaleJigAmount", scaleJigAmount);
  v.field("scaleFrequency", scaleFrequency);
}

void OJig::creation() {
  basePosition = transform().localPosition();
  baseRotation = transform().localRotation();
  baseScale = transform().localScale();
}

// Each offset is added to the stored base pose, not to the current one, so the wobble does not
// build up into drift.
void OJig::frame() {
  const float dt = rt().deltaTime();
  // Phases are in radians and advance even while their flag is off. At frequency 10 a full cycle
  // takes about 0.63 s.
  positionTime += dt * positionFrequency;
  rotationTime += dt * rotationFrequency;
  scaleTime += dt * scaleFrequency;
  Transform& t = transform();
  if (jigPosition) t.setLocalPosition(basePosition + positionJigAmount * std::sin(positionTime) * power);
  // About the base axes: the wobble follows the object's own orientation.
  if (jigRotation)
    t.setLocalRotation(baseRotation * Quat::euler(rotationJigAmount * std::sin(rotationTime) * power));
  // With the default power and amounts, each axis changes by at most 0.01, with y opposite to x
  // and z.
  if (jigScale) t.setLocalScale(baseScale + scaleJigAmount * std::sin(scaleTime) * power);
}

}  // namespace axle
