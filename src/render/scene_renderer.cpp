/*
 * Draws the 3D picture with OpenGL from the instance lists that SceneBatches gathers. init has to
 * succeed first: it builds the programs and the vertex arrays that later calls bind. draw picks
 * the target, either the bound framebuffer or a smaller picture stretched onto it, and drawScene
 * then gathers, uploads all instances into one shared buffer and draws a view per camera. Batches
 * are found again by the byte offsets kept from the upload, so drawing must follow uploadInstances
 * of the same frame. The passes also hand GL state on to each other (depth mask, culling,
 * blending, stencil), which makes their order matter.
 */
#include "render/scene_renderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <vector>

#include "platform/camera.h"
#include "platform/runtime.h"
#include "render/camera_view.h"
#include "render/theme.h"

namespace axle {

namespace {

// Where an instance's vertex lands. Boxes (style.x >= 0) have their edges rounded by style.x
// metres whatever their scale; other shapes are scaled as they are.
const char* kPlaceVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in mat4 iModel;  // locations 2 to 5
layout(location = 6) in vec4 iColor;
layout(location = 7) in vec4 iStyle;
layout(location = 8) in float aPaint;
layout(location = 9) in vec4 iGround;
const float kBevelReference = 0.1;
vec3 placeLocal;  // metres from the shape's centre along its own axes (boxes)
vec3 placeHalf;   // the shape's half size in metres
void place(out vec3 world, out vec3 normal) {
  mat3 m = mat3(iModel);
  vec3 scale = vec3(length(m[0]), length(m[1]), length(m[2]));
  placeHalf = scale * 0.5;
  if (iStyle.x >= 0.0) {
    vec3 safe = max(scale, vec3(1e-6));
    mat3 r = mat3(m[0] / safe.x, m[1] / safe.y, m[2] / safe.z);
    float radius = min(iStyle.x, 0.5 * min(scale.x, min(scale.y, scale.z)));
    vec3 corner = (aPosition - kBevelReference * aNormal) / (1.0 - 2.0 * kBevelReference);
    placeLocal = corner * (scale - 2.0 * radius) + radius * aNormal;
    world = vec3(iModel[3]) + r * placeLocal;
    normal = r * aNormal;
  } else {
    // The cofactor matrix takes normals through non-uniform scale, also a zero one; the sign
    // keeps them pointing out of mirrored shapes.
    mat3 cofactor = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
    float mirror = dot(m[0], cross(m[1], m[2])) < 0.0 ? -1.0 : 1.0;
    normal = mirror * (cofactor * aNormal);
    placeLocal = aPosition * scale;
    world = vec3(iModel * vec4(aPosition, 1.0));
  }
}
)";

// Every shape is lit and fogged at its corners (the sun, the soft light from sky and ground,
// the fog), which leaves each pixel nothing to work out: a software rasteriser pays for every pixel's sums,
// and the road (drawn in short pieces) covers most of the picture.
const char* kLitVertex = R"(
uniform mat4 uViewProjection;
uniform vec3 uToLight;
uniform vec3 uSun;
uniform vec3 uSkyLight;
uniform vec3 uGroundLight;
uniform vec2 uFogRange;  // where it starts, 1 / its depth
uniform vec3 uEye;
#ifdef WINDOWS
uniform vec3 uFog;
out vec3 vLit;
out float vFog;
flat out float vAlpha;
out vec3 vWorld;
flat out float vWindows;  // 1 on a tower's walls
#else
uniform vec3 uFog;
out vec4 vColor;  // lit and fogged
#endif
void main() {
  vec3 world;
  vec3 normal;
  place(world, normal);
  vec3 n = normalize(normal);
  vec3 base = mix(iColor.rgb, vec3(0.8, 0.82, 0.86), aPaint);
  vec3 ambient = mix(uGroundLight, uSkyLight, n.y * 0.5 + 0.5);
  vec3 lit = base * (ambient * 0.75 + uSun * (0.7 * max(dot(n, uToLight), 0.0)));
  float f = clamp((length(world - uEye) - uFogRange.x) * uFogRange.y, 0.0, 1.0);
  float fog = f * f * (3.0 - 2.0 * f);
#ifdef WINDOWS
  vLit = lit;
  vFog = fog;
  vAlpha = iColor.a;
  vWorld = world;
  vWindows = iStyle.z * (1.0 - step(0.5, abs(n.y)));
#else
  vColor = vec4(mix(lit, uFog, fog), iColor.a);
#endif
  gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// The plain build passes on the colour settled at the corners. The WINDOWS build gets light and
// fog apart, because a window's glow has to go in before the fog covers it. Cells are 1.5 wide and
// 1.8 high in world units, and the window fills 0.25 to 0.75 across and 0.3 to 0.8 up, so 0.75 by
// 0.9. Which are dark follows from the cell alone, so it stays the same from frame to frame: cell
// (1, 0) gives fract(2.645) = 0.645 and is lit, cell (2, 0) gives fract(5.290) = 0.290, under
// 0.35, and is dark.
const char* kLitFragment = R"(
#ifdef WINDOWS
in vec3 vLit;
in float vFog;
flat in float vAlpha;
in vec3 vWorld;
flat in float vWindows;
uniform vec3 uFog;
#else
in vec4 vColor;
#endif
out vec4 fragColor;
void main() {
#ifdef WINDOWS
  // Lit windows on a tower's walls, some dark. Written as blends: a software rasteriser runs
  // both sides of a branch anyway.
  vec2 at = vec2((vWorld.x + vWorld.z) / 1.5, vWorld.y / 1.8);
  vec2 cell = floor(at), inCell = fract(at);
  float lit = step(0.25, inCell.x) * step(inCell.x, 0.75) * step(0.3, inCell.y) * step(inCell.y, 0.8) *
              step(0.35, fract(dot(cell, vec2(0.371, 0.619)) * 7.13)) * vWindows;
  fragColor = vec4(mix(mix(vLit, vec3(1.0, 0.85, 0.45), lit), uFog, vFog), vAlpha);
#else
  fragColor = vColor;
#endif
}
)";

// A caster flattened along the sun's rays onto the floor under it (a road's or a block's
// top), just above the road's marks: multiplied into the picture, it takes away the sun's share of
// the light there. The stencil lets each pixel be darkened once.
const char* kShadowVertex = R"(
uniform mat4 uViewProjection;
uniform vec3 uToLight;
uniform vec3 uShadowTint;
uniform vec2 uFogRange;
uniform vec3 uEye;
out vec3 vTint;
void main() {
  vec3 world;
  vec3 normal;
  place(world, normal);
  vec3 n = iGround.xyz;
  float above = dot(n, world) - iGround.w;
  // Points above the floor along the sun's rays, those under it straight up onto it.
  vec3 p = world - uToLight * (max(above, 0.0) / max(dot(n, uToLight), 0.05)) - n * (min(above, 0.0) - 0.02);
  float f = clamp((length(p - uEye) - uFogRange.x) * uFogRange.y, 0.0, 1.0);
  vTint = mix(uShadowTint, vec3(1.0), f * f * (3.0 - 2.0 * f));
  // Nothing under the caster: outside the picture, so nothing is drawn.
  gl_Position = dot(n, n) < 0.5 ? vec4(0.0, 0.0, 2.0, 1.0) : uViewProjection * vec4(p, 1.0);
}
)";

// The output is a factor, not a colour: drawShadows multiplies the picture by it, so a tint of 1
// (full fog) changes nothing, and the alpha of 1 leaves the picture's alpha as it was.
const char* kShadowFragment = R"(
in vec3 vTint;
out vec4 fragColor;
void main() { fragColor = vec4(vTint, 1.0); }
)";

// A grid at the far plane from the horizon (uBottom, the picture's height from -1 to 1) to the
// picture's top, drawn only where nothing else was: below the horizon the clear colour is the
// sky's there. Each corner takes the sky's colour in its view direction, and the pixels between
// blend them.
const char* kSkyVertex = R"(
layout(location = 0) in vec2 aCorner;
uniform mat4 uInverse;
uniform vec3 uEye;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform float uBottom;
out vec3 vColor;
void main() {
  vec2 corner = vec2(aCorner.x, mix(uBottom, 1.0, aCorner.y * 0.5 + 0.5));
  vec4 far = uInverse * vec4(corner, 1.0, 1.0);
  vec3 d = normalize(far.xyz / far.w - uEye);
  vColor = mix(uHorizon, uZenith, sqrt(clamp(d.y, 0.0, 1.0)));
  gl_Position = vec4(corner, 1.0, 1.0);
}
)";

const char* kSkyFragment = R"(
in vec3 vColor;
out vec4 fragColor;
void main() { fragColor = vec4(vColor, 1.0); }
)";

// The quad is spread along the camera's right and up vectors, so a spark faces the viewer from any
// side. Its corners lie at -0.5 and 0.5, which makes the size a full width: 0.4 reaches 0.2 each
// way from the centre.
const char* kSparkVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 2) in vec4 iCentreSize;
layout(location = 6) in vec4 iColor;
uniform mat4 uViewProjection;
uniform vec3 uRight;
uniform vec3 uUp;
out vec4 vColor;
out vec2 vCorner;
void main() {
  vec3 p = iCentreSize.xyz + (uRight * aCorner.x + uUp * aCorner.y) * iCentreSize.w;
  vColor = iColor;
  vCorner = aCorner;
  gl_Position = uViewProjection * vec4(p, 1.0);
}
)";

// A soft round puff: full in the middle, fading to nothing at the rim.
const char* kSparkFragment = R"(
in vec4 vColor;
in vec2 vCorner;
out vec4 fragColor;
void main() {
  float r = length(vCorner) * 2.0;
  float a = 1.0 - smoothstep(0.2, 1.0, r);
  if (a <= 0.0) discard;
  fragColor = vec4(vColor.rgb, vColor.a * a);
}
)";

// The sun stands above, a little to the left and behind a camera that looks down the track
// (+Z), so the faces the player sees are lit and shadows fall ahead and to the right.
const glm::vec3 kToLight = glm::normalize(glm::vec3(-0.45f, 1.0f, -0.6f));

// Attribute locations 2..5: model matrix, 6: colour, 7: style, 9: the shadow's floor.
constexpr GLuint kInstanceFirst = 2;
// The spark shader takes its colour here too, and its centre and size at location 2, so the two
// helpers below serve both instance layouts. These numbers must match the layout qualifiers in the
// shader strings.
constexpr GLuint kInstanceColor = 6;
constexpr GLuint kInstanceStyle = 7;
// Read per vertex from the mesh's own buffer, although its number lies between the instance
// attributes, so it gets no divisor.
constexpr GLuint kVertexPaint = 8;
constexpr GLuint kInstanceGround = 9;

// Aims the bound vertex array's instance attributes at one batch that starts `offset` bytes into
// the instance buffer. GL records whichever GL_ARRAY_BUFFER is bound at the call, so instances_
// must be bound by then. The offsets repeat the field order of the instance structs: in
// MeshInstance the four matrix columns take bytes 0 to 63, then come colour at 64, style at 80 and
// ground at 96. SparkInstance passes one column (centre and size in 16 bytes), which puts its
// colour at 16. Reordering a field there means changing this too.
void pointInstances(std::size_t offset, GLsizei stride, int matrixColumns, bool styled) {
  for (int i = 0; i < matrixColumns; ++i)
    glVertexAttribPointer(kInstanceFirst + static_cast<GLuint>(i), 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offset + static_cast<std::size_t>(i) * 16));
  const std::size_t color = offset + static_cast<std::size_t>(matrixColumns) * 16;
  glVertexAttribPointer(kInstanceColor, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(color));
  if (!styled) return;
  glVertexAttribPointer(kInstanceStyle, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(color + 16));
  glVertexAttribPointer(kInstanceGround, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(color + 32));
}

// Switches the instance attributes on for the bound vertex array, which remembers this, so it is
// done once at set-up. The divisor of 1 moves them on per instance instead of per vertex. The
// pointers are left to pointInstances, as the batches' offsets change with the lists.
void enableInstances(int matrixColumns, bool styled) {
  for (int i = 0; i < matrixColumns; ++i) {
    glEnableVertexAttribArray(kInstanceFirst + static_cast<GLuint>(i));
    glVertexAttribDivisor(kInstanceFirst + static_cast<GLuint>(i), 1);
  }
  glEnableVertexAttribArray(kInstanceColor);
  glVertexAttribDivisor(kInstanceColor, 1);
  if (!styled) return;
  for (GLuint at : {kInstanceStyle, kInstanceGround}) {
    glEnableVertexAttribArray(at);
    glVertexAttribDivisor(at, 1);
  }
}

void setColor(GLint location, const glm::vec3& c) { glUniform3fv(location, 1, glm::value_ptr(c)); }

// Where the horizon crosses the picture's sides (the picture's height from -1 to 1): the sky
// is only drawn above the lower of the two. -1 (all of it) when the camera is upside down.
float horizonHeight(const glm::mat4& inverse, const glm::vec3& eye) {
  // The far point at picture position (x, y) is row + y * up before the divide by w. Multiplying
  // "its height equals the eye's" by w gives (row.y - eye.y * row.w) + y * rise = 0, which is
  // linear in y and solved below for each side.
  const glm::vec4 up = inverse * glm::vec4(0, 1, 0, 0);
  const float rise = up.y - eye.y * up.w;  // how the far point's height above the eye grows up the picture
  // Also keeps the division below away from zero, as when the camera looks straight up or down.
  if (rise <= 1e-6f) return -1.0f;
  float lowest = 1.0f;
  for (float x : {-1.0f, 1.0f}) {
    const glm::vec4 row = inverse * glm::vec4(x, 0, 1, 1);
    // A level camera gives 0, the middle of the picture. A rolled one that gives 0.3 on the left
    // and -0.1 on the right yields -0.1, so the sky reaches down far enough on both sides.
    lowest = std::min(lowest, -(row.y - eye.y * row.w) / rise);
  }
  // The sky starts slightly under the horizon (0.02 of a range of 2, a hundredth of the height),
  // so rounding leaves no gap along it; a level view starts at -0.02.
  return std::clamp(lowest - 0.02f, -1.0f, 1.0f);
}

}  // namespace

// The GL context that made these objects must still be current here.
SceneRenderer::~SceneRenderer() {
  for (auto& m : meshes_) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vertices);
    glDeleteBuffers(1, &m.indices);
  }
  glDeleteVertexArrays(1, &sparkVao_);
  glDeleteVertexArrays(1, &skyVao_);
  glDeleteBuffers(1, &sparkQuad_);
  glDeleteBuffers(1, &skyGrid_);
  glDeleteBuffers(1, &instances_);
  glDeleteFramebuffers(1, &smallFramebuffer_);
  glDeleteRenderbuffers(1, &smallColor_);
  glDeleteRenderbuffers(1, &smallDepth_);
}

// Compiles the programs first and makes buffers only once they have all built; at the first
// failure it returns false with `error` handed to the failing build. It needs a current GL context
// and must succeed before draw is called.
bool SceneRenderer::init(std::string& error) {
  // The place() text goes in front because both main functions call it, and it declares the
  // attributes for the mesh and the shadow pass alike. Lit shapes and their shadows thus come from
  // the same rounded geometry.
  const std::string litVertex = std::string(kPlaceVertex) + kLitVertex;
  const std::string shadowVertex = std::string(kPlaceVertex) + kShadowVertex;
  if (!meshProgram_.build("mesh", litVertex.c_str(), kLitFragment, error)) return false;
  // The towers' windows cost every pixel of the program their sums: only the city's blocks pay.
  const std::string windowsVertex = "#define WINDOWS\n" + litVertex;
  // Both stages need the define: it changes the variables passed between them, and a mismatch
  // would fail to link.
  const std::string windowsFragment = std::string("#define WINDOWS\n") + kLitFragment;
  if (!windowsProgram_.build("windows", windowsVertex.c_str(), windowsFragment.c_str(), error)) return false;
  if (!shadowProgram_.build("shadow", shadowVertex.c_str(), kShadowFragment, error)) return false;
  if (!skyProgram_.build("sky", kSkyVertex, kSkyFragment, error)) return false;
  if (!sparkProgram_.build("spark", kSparkVertex, kSparkFragment, error)) return false;
  // Locations belong to a linked program, so each one is asked for its own set after all builds
  // are done.
  mesh_ = MeshUniforms::of(meshProgram_);
  windows_ = MeshUniforms::of(windowsProgram_);
  shadow_ = MeshUniforms::of(shadowProgram_);
  shadowTint_ = shadowProgram_.uniform("uShadowTint");
  skyInverse_ = skyProgram_.uniform("uInverse");
  skyZenith_ = skyProgram_.uniform("uZenith");
  skyHorizon_ = skyProgram_.uniform("uHorizon");
  skyEye_ = skyProgram_.uniform("uEye");
  skyBottom_ = skyProgram_.uniform("uBottom");
  sparkViewProj_ = sparkProgram_.uniform("uViewProjection");
  sparkRight_ = sparkProgram_.uniform("uRight");
  sparkUp_ = sparkProgram_.uniform("uUp");

  // Comes before the meshes, since uploadMesh binds this buffer.
  glGenBuffers(1, &instances_);
  // A mesh's place in the array is its Primitive value, which is how drawBatches finds it again.
  for (std::size_t i = 0; i < meshes_.size(); ++i) uploadMesh(meshes_[i], static_cast<Primitive>(i));

  const float corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f};
  glGenBuffers(1, &sparkQuad_);
  glBindBuffer(GL_ARRAY_BUFFER, sparkQuad_);
  glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
  glGenVertexArrays(1, &sparkVao_);
  glBindVertexArray(sparkVao_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
  glBindBuffer(GL_ARRAY_BUFFER, instances_);
  // One column carries a spark's centre and size; style and ground stay off, as the spark shader
  // reads neither.
  enableInstances(1, false);
  uploadSkyGrid();
  glBindVertexArray(0);
  return true;
}

// The sky's grid: rows close enough that the gradient's bend above the horizon stays smooth.
void SceneRenderer::uploadSkyGrid() {
  // The grid holds 4 x 48 cells of two triangles, six corners of two floats each: 12 floats a
  // cell, 2304 in all, or 1152 vertices. Positions run from -1 to 1, and the shader squeezes the
  // rows between the horizon and the top.
  constexpr int kColumns = 4, kRows = 48;
  std::vector<float> corners;
  corners.reserve(kColumns * kRows * 12);
  auto at = [](int i, int n) { return -1.0f + 2.0f * static_cast<float>(i) / static_cast<float>(n); };
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kColumns; ++c) {
      const float x0 = at(c, kColumns), x1 = at(c + 1, kColumns), y0 = at(r, kRows), y1 = at(r + 1, kRows);
      for (float v : {x0, y0, x1, y0, x1, y1, x0, y0, x1, y1, x0, y1}) corners.push_back(v);
    }
  skyVertices_ = static_cast<GLsizei>(corners.size() / 2);
  glGenBuffers(1, &skyGrid_);
  glBindBuffer(GL_ARRAY_BUFFER, skyGrid_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(corners.size() * sizeof(float)), corners.data(),
               GL_STATIC_DRAW);
  glGenVertexArrays(1, &skyVao_);
  glBindVertexArray(skyVao_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
}

// Builds one shape's vertex array: position, normal and paint per vertex from its own buffer, plus
// the instance attributes, which get their pointers at draw time. Indices are 16 bits wide,
// matching GL_UNSIGNED_SHORT in drawBatches, so a shape cannot address more than 65536 vertices.
void SceneRenderer::uploadMesh(PrimitiveMesh& mesh, Primitive shape) {
  const MeshData data = makePrimitive(shape);
  glGenVertexArrays(1, &mesh.vao);
  glBindVertexArray(mesh.vao);
  glGenBuffers(1, &mesh.vertices);
  glBindBuffer(GL_ARRAY_BUFFER, mesh.vertices);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
               data.vertices.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                        reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
  glEnableVertexAttribArray(kVertexPaint);
  glVertexAttribPointer(kVertexPaint, 1, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                        reinterpret_cast<const void*>(offsetof(MeshVertex, paint)));
  glGenBuffers(1, &mesh.indices);
  // The index buffer's binding is part of the vertex array, so this has to happen while mesh.vao
  // is bound; drawing then needs only the vertex array.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indices);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint16_t)),
               data.indices.data(), GL_STATIC_DRAW);
  mesh.indexCount = static_cast<GLsizei>(data.indices.size());
  glBindBuffer(GL_ARRAY_BUFFER, instances_);
  enableInstances(4, true);
  glBindVertexArray(0);
}

// Makes room for `bytes` and leaves instances_ bound in either case, which uploadInstances relies
// on for its writes. Growing replaces the storage and drops its contents, so the whole frame's
// size has to be reserved before the first write.
void SceneRenderer::reserveInstances(std::size_t bytes) {
  glBindBuffer(GL_ARRAY_BUFFER, instances_);
  if (bytes <= instanceCapacity_) return;
  // At least doubling keeps reallocations rare while a scene grows: from 1000 bytes, a need of
  // 1200 gives 2000, and a need of 5000 gives 5000.
  instanceCapacity_ = std::max(bytes, instanceCapacity_ * 2);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr, GL_STREAM_DRAW);
}

// Binds the small picture for drawing, made on first use and given new storage only when the size
// changes. The caller must have noted the framebuffer bound before. Depth comes with a stencil
// because drawShadows counts in it.
void SceneRenderer::useSmallPicture(int width, int height) {
  if (!smallFramebuffer_) {
    glGenFramebuffers(1, &smallFramebuffer_);
    glGenRenderbuffers(1, &smallColor_);
    glGenRenderbuffers(1, &smallDepth_);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, smallFramebuffer_);
  if (width == smallWidth_ && height == smallHeight_) return;
  smallWidth_ = width;
  smallHeight_ = height;
  glBindRenderbuffer(GL_RENDERBUFFER, smallColor_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, smallDepth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, smallColor_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, smallDepth_);
}

// Below a resolution of 1 the scene is drawn smaller and stretched: 1280 x 720 at 0.5 is drawn as
// 640 x 360. Each side is kept at one pixel or more, so the storage is not empty. From 1 upwards,
// or with an empty viewport, it goes straight to the bound framebuffer.
void SceneRenderer::draw(Runtime& rt, const Viewport& viewport, float resolution) {
  const int width =
      std::max(1, static_cast<int>(std::lround(static_cast<float>(viewport.width) * resolution)));
  const int height =
      std::max(1, static_cast<int>(std::lround(static_cast<float>(viewport.height) * resolution)));
  if (resolution >= 1.0f || viewport.width <= 0 || viewport.height <= 0) {
    drawScene(rt, viewport);
    return;
  }
  // The caller's target need not be framebuffer 0, so it is looked up before useSmallPicture
  // replaces the binding, and bound again after the copy.
  GLint screen = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &screen);
  useSmallPicture(width, height);
  drawScene(rt, Viewport{0, 0, width, height});
  glBindFramebuffer(GL_READ_FRAMEBUFFER, smallFramebuffer_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(screen));
  // Only colour is copied. A scissor box would clip the copy, so this depends on drawScene leaving
  // the scissor test off on both of its ways out.
  glBlitFramebuffer(0, 0, width, height, viewport.x, viewport.y, viewport.x + viewport.width,
                    viewport.y + viewport.height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(screen));
  glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
}

// Clears the viewport even when there is nothing to show, then draws the main camera's view and
// any others over it. Without a camera or with an empty viewport, the aspect falls back to 1 to
// avoid dividing by zero.
void SceneRenderer::drawScene(Runtime& rt, const Viewport& viewport) {
  const Camera* camera = rt.mainCamera();
  const bool shown = camera && viewport.width > 0 && viewport.height > 0;
  const float aspect =
      shown ? static_cast<float>(viewport.width) / static_cast<float>(viewport.height) : 1.0f;
  CameraView view;
  gatherMs_ = 0;
  if (shown) {
    view = cameraView(*camera, aspect);
    const auto begin = std::chrono::steady_clock::now();
    batches_.gather(rt.world(), rt.time(), view.eye, view.viewProjection);
    gatherMs_ = std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - begin).count();
    // The strength of the shake comes out of gathering, so culling has already used the steady
    // view by the time the shake is applied.
    shake(view, batches_.feedback().shake());
  }
  glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
  // glClear ignores the viewport but respects the scissor box, which keeps the clear inside this
  // picture's part of the target.
  glEnable(GL_SCISSOR_TEST);
  glScissor(viewport.x, viewport.y, viewport.width, viewport.height);
  if (shown) {
    // The clear colour matches the fog, so far shapes melt into what shows below the sky grid. The
    // theme belongs to the gathered lists, so the branch without a view takes a fixed colour.
    const glm::vec3 fog = batches_.theme().horizon;
    glClearColor(fog.r, fog.g, fog.b, 1.0f);
  } else {
    glClearColor(kSkyColor[0], kSkyColor[1], kSkyColor[2], 1.0f);
  }
  // Clearing respects the write masks, and the see-through pass of the last frame left depth
  // writes off.
  glDepthMask(GL_TRUE);
  glStencilMask(0xFF);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);
  if (!shown) return;

  uploadInstances();
  drawView(view, viewport, true);
  // Any other enabled camera draws what it sees over the main view (the skin offer's showcase).
  for (const Camera* other : batches_.cameras()) {
    // The main view is already drawn. The others use the same uploaded instances; only depth is
    // cleared for them, so the picture beneath stays but cannot hide their shapes.
    if (other == camera) continue;
    glEnable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    drawView(cameraView(*other, aspect), viewport, false);
  }
  // Leaves these states at GL's defaults for whatever draws next.
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
}

void SceneRenderer::uploadInstances() {
  // One upload for every batch and the sparks behind them, then a draw per batch at its offset.
  const std::size_t sparkBytes = batches_.sparks().size() * sizeof(SparkInstance);
  // Reserves for everything at once, since growing midway would lose the batches already written.
  reserveInstances(batches_.instanceCount() * sizeof(MeshInstance) + sparkBytes);
  std::size_t at = 0;
  for (int b = 0; b < SceneBatches::kBatches; ++b) {
    const auto& list = batches_.batch(b);
    // Set for empty batches too; they share the next one's offset, which does no harm as
    // drawBatches skips them. With 112 bytes an instance, three in batch 0 put batch 1 at 336.
    offsets_[static_cast<std::size_t>(b)] = at;
    if (list.empty()) continue;
    const std::size_t bytes = list.size() * sizeof(MeshInstance);
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(at), static_cast<GLsizeiptr>(bytes), list.data());
    at += bytes;
  }
  sparksAt_ = at;
  if (sparkBytes > 0)
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(at), static_cast<GLsizeiptr>(sparkBytes),
                    batches_.sparks().data());
}

SceneRenderer::MeshUniforms SceneRenderer::MeshUniforms::of(const GlProgram& m) {
  // The values are matched by position, so their order must follow the struct's members.
  return {m.uniform("uViewProjection"), m.uniform("uToLight"), m.uniform("uSun"),      m.uniform("uSkyLight"),
          m.uniform("uGroundLight"),    m.uniform("uFog"),     m.uniform("uFogRange"), m.uniform("uEye")};
}

// Makes the program current and gives it the view and the theme's light, so it has to run before
// drawBatches, which draws with whichever program is bound. The shadow shader declares only some
// of these uniforms; GL's location for a missing name is -1, and setting that is ignored.
void SceneRenderer::setLighting(const GlProgram& program, const MeshUniforms& u, const CameraView& view) {
  const Theme& theme = batches_.theme();
  glUseProgram(program.id());
  glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, glm::value_ptr(view.viewProjection));
  setColor(u.toLight, kToLight);
  setColor(u.sun, theme.sunColor);
  setColor(u.skyLight, theme.skyLight);
  setColor(u.groundLight, theme.groundLight);
  setColor(u.fog, theme.horizon);
  // The shader multiplies by the inverse depth: a fog from 60 to 160 sends 0.01, so a corner 110
  // away gets 0.5. The lower limit of 1 avoids dividing by zero when start and end coincide.
  glUniform2f(u.fogRange, theme.fogStart, 1.0f / std::max(theme.fogEnd - theme.fogStart, 1.0f));
  setColor(u.eye, view.eye);
}

// The city's blocks (its towers) have a program of their own; the rest share the plain one.
void SceneRenderer::drawLit(const CameraView& view, bool seeThrough) {
  // The two passes split the shapes between them without overlap, each with its own program and
  // uniforms set just before.
  if (batches_.theme().scenery == Scenery::Towers) {
    setLighting(windowsProgram_, windows_, view);
    drawBatches(seeThrough, false, Shapes::Blocks);
    setLighting(meshProgram_, mesh_, view);
    drawBatches(seeThrough, false, Shapes::AllButBlocks);
    return;
  }
  setLighting(meshProgram_, mesh_, view);
  drawBatches(seeThrough, false, Shapes::All);
}

// What the sun does not reach on a lit road: only the soft light from above is left.
glm::vec3 SceneRenderer::shadowTint() const {
  // Repeats the lit shader's sum for a floor facing straight up, where the ambient light is all
  // sky: 0.75 of the sky plus 0.7 of the sun times kToLight.y, which is 1 / 1.25 = 0.8. With both
  // lights at 1 the tint is 0.75 / (0.75 + 0.56), about 0.57. The factors must change together
  // with those in kLitVertex; the small floor avoids dividing by zero in a black channel.
  const Theme& theme = batches_.theme();
  const glm::vec3 soft = theme.skyLight * 0.75f;
  const glm::vec3 sun = theme.sunColor * (0.7f * kToLight.y);
  return soft / glm::max(soft + sun, glm::vec3(1e-3f));
}

// Needs the solid shapes already in the picture and in the depth buffer: it multiplies their
// colour, and the depth test hides shadows behind them. Depth is not written, and only the solid
// casters' lists are drawn.
void SceneRenderer::drawShadows(const CameraView& view) {
  setLighting(shadowProgram_, shadow_, view);
  setColor(shadowTint_, shadowTint());
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ZERO, GL_SRC_COLOR);
  glEnable(GL_STENCIL_TEST);
  // The first fragment on a pixel finds 0 and raises it to 1, so later ones are refused. Otherwise
  // two overlapping casters would multiply twice, turning a tint of 0.57 into 0.32. It counts on
  // the stencil being cleared in drawScene.
  glStencilFunc(GL_EQUAL, 0, 0xFF);
  glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
  drawBatches(false, true, Shapes::All);
  glDisable(GL_STENCIL_TEST);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
}

// Draws solid shapes, then shadows on them, then the sky where nothing was drawn, and blended
// shapes and sparks last. State is set afresh at the start because the previous view ends with
// blending on and with culling and depth writes possibly off.
void SceneRenderer::drawView(const CameraView& view, const Viewport& viewport, bool shadowed) {
  glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  drawLit(view, false);
  if (shadowed) drawShadows(view);
  drawSky(view);
  // See-through shapes blend over the solid ones and the sky without hiding each other.
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  drawLit(view, true);
  drawSparks(view.viewProjection, view.right, view.up);
}

// The flat pieces (the road, the land) first: they cover most of the picture, and what stands
// on them is drawn over them; the land under the road is rejected by its depth unshaded.
void SceneRenderer::drawBatches(bool seeThrough, bool castersOnly, Shapes shapes) {
  // The pointers set per batch below refer to this binding; changing the vertex array does not
  // disturb it.
  glBindBuffer(GL_ARRAY_BUFFER, instances_);
  auto drawShape = [&](Primitive p) {
    const bool block = p == Primitive::Block;
    if ((shapes == Shapes::Blocks && !block) || (shapes == Shapes::AllButBlocks && block)) return;
    for (bool casts : {true, false}) {
      if (castersOnly && !casts) continue;
      for (bool mirrored : {false, true}) {
        // The same numbering as in the upload: primitive 2, mirrored, solid and not casting is 2 *
        // 8 + 4 + 2 = 22.
        const int b = SceneBatches::batchIndex(p, mirrored, seeThrough, casts);
        const auto& list = batches_.batch(b);
        if (list.empty()) continue;
        // Outward faces wind clockwise on screen in our left-handed view; a mirror flips that.
        glFrontFace(mirrored ? GL_CCW : GL_CW);
        const PrimitiveMesh& mesh = meshes_[static_cast<std::size_t>(p)];
        glBindVertexArray(mesh.vao);
        // The draw call takes no first instance, so a batch is chosen by moving the attribute
        // pointers to its offset.
        pointInstances(offsets_[static_cast<std::size_t>(b)], sizeof(MeshInstance), 4, true);
        glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_SHORT, nullptr,
                                static_cast<GLsizei>(list.size()));
      }
    }
  };
  drawShape(Primitive::Plane);
  for (std::size_t p = 0; p < meshes_.size(); ++p)
    if (static_cast<Primitive>(p) != Primitive::Plane) drawShape(static_cast<Primitive>(p));
}

void SceneRenderer::drawSky(const CameraView& view) {
  const Theme& theme = batches_.theme();
  // Takes picture corners back into the world, both for the horizon and for the shader's view
  // directions.
  const glm::mat4 inverse = glm::inverse(view.viewProjection);
  const float bottom = horizonHeight(inverse, view.eye);
  if (bottom >= 1.0f) return;
  glUseProgram(skyProgram_.id());
  glUniform1f(skyBottom_, bottom);
  glUniformMatrix4fv(skyInverse_, 1, GL_FALSE, glm::value_ptr(inverse));
  setColor(skyZenith_, theme.zenith);
  setColor(skyHorizon_, theme.horizon);
  setColor(skyEye_, view.eye);
  // The grid lies at depth 1, the value the buffer is cleared to. GL_LESS would reject it
  // everywhere, while GL_LEQUAL lets it through exactly where no solid shape was drawn. The old
  // test and culling are put back for the see-through pass.
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glBindVertexArray(skyVao_);
  glDrawArrays(GL_TRIANGLES, 0, skyVertices_);
  glDepthFunc(GL_LESS);
  glEnable(GL_CULL_FACE);
}

// Sparks blend in list order, hidden behind solid shapes by the depth test but not by each other,
// as they write no depth. Culling and depth writes are still off on return; drawView and drawScene
// set them again before they matter.
void SceneRenderer::drawSparks(const glm::mat4& viewProjection, const glm::vec3& right, const glm::vec3& up) {
  const auto& sparks = batches_.sparks();
  if (sparks.empty()) return;
  glBindBuffer(GL_ARRAY_BUFFER, instances_);
  glUseProgram(sparkProgram_.id());
  glUniformMatrix4fv(sparkViewProj_, 1, GL_FALSE, glm::value_ptr(viewProjection));
  glUniform3fv(sparkRight_, 1, glm::value_ptr(right));
  glUniform3fv(sparkUp_, 1, glm::value_ptr(up));
  // The front-face winding is whatever the last batch left, so with culling on the quads could
  // vanish.
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  glBindVertexArray(sparkVao_);
  pointInstances(sparksAt_, sizeof(SparkInstance), 1, false);
  glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(sparks.size()));
}

}  // namespace axle
