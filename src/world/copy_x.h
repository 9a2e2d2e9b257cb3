// Followers that copy another transform's world x at once, keeping their own height and depth.
#pragma once

namespace axle {

class SceneObject;
class Transform;

// World position = (x of `from` + offset, own y, own z); nothing when `from` is absent.
void copyWorldX(Transform& self, const SceneObject* from, float offset);

}  // namespace axle
