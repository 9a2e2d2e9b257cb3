#include "world/colorchange.h"

#include "platform/fields.h"
#include "platform/scene_object.h"

namespace axle {

namespace {
// Scene files carry 32-bit floats; the range is kept in doubles.
void doubleField(FieldVisitor& v, std::string_view name, double& value) {
  float f = static_cast<float>(value);
  v.field(name, f);
  value = f;
}
}  // namespace

void colorchange::describe(FieldVisitor& v) {
  v.field("wheel", wheel);
  doubleField(v, "from", from);
  doubleField(v, "to", to);
}

}  // namespace axle
