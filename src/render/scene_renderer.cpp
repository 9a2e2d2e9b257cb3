#include "render/scene_renderer.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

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

// The ground's blocks (the road, the land, the towers): lit at the corners like the rest,
// with the sun's share apart, so each pixel adds only its shadow, its pattern and the fog.
const char* kMeshVertex = R"(
uniform mat4 uViewProjection;
uniform mat4 uLightMatrix;
uniform vec3 uToLight;
uniform vec3 uSun;
uniform vec3 uSkyLight;
uniform vec3 uGroundLight;
out vec3 vWorld;
out vec3 vShadow;
out float vAcross;  // metres from a block's centre line, for the road's marks
flat out vec3 vSoft;   // the light from sky and ground
flat out vec3 vSunLit; // the sun's, where it is not shadowed
flat out vec4 vColor;
flat out vec4 vStyle;  // x: half the width, y: pattern, z: glow, w: 1 on the top face, -1 on the sides
void main() {
  vec3 world;
  vec3 normal;
  place(world, normal);
  vec3 n = normalize(normal);
  vWorld = world;
  vSoft = mix(uGroundLight, uSkyLight, n.y * 0.5 + 0.5) * 0.75;
  vSunLit = uSun * (0.7 * max(dot(n, uToLight), 0.0));
  vColor = iColor;
  vStyle = vec4(placeHalf.x, iStyle.y, iStyle.z, step(0.5, n.y) - step(abs(n.y), 0.5));
  vAcross = placeLocal.x;
  vShadow = (uLightMatrix * vec4(world, 1.0)).xyz * 0.5 + 0.5;
  gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

const char* kPatternFragment = R"(
in vec3 vWorld;
in vec3 vShadow;
in float vAcross;
flat in vec3 vSoft;
flat in vec3 vSunLit;
flat in vec4 vColor;
flat in vec4 vStyle;
uniform vec3 uFog;
uniform vec2 uFogRange;  // where it starts, 1 / its depth
uniform sampler2DShadow uShadowMap;
uniform float uShadowOn;
out vec4 fragColor;
void main() {
  // The road: white edge lines and a dashed centre line on top, red and white kerbs on the
  // sides. Written as blends: a software rasteriser runs both sides of a branch anyway.
  float road = step(abs(vStyle.y - 1.0), 0.5);
  float edge = vStyle.x - abs(vAcross);
  float line = step(0.25, edge) * step(edge, 0.5);
  float dash = step(abs(vAcross), 0.12) * step(fract(vWorld.z / 6.0), 0.5) * step(3.0, vStyle.x) * 0.8;
  float top = step(0.5, vStyle.w), side = step(vStyle.w, -0.5);
  vec3 kerb = mix(vec3(0.97), vec3(0.9, 0.15, 0.15), step(fract(vWorld.z * 0.5), 0.5));
  vec3 base = mix(vColor.rgb, vec3(0.97), road * top * max(line, dash));
  base = mix(base, kerb, road * side);
  float lit = 0.0;
#ifdef WINDOWS
  // Lit windows on a tower's walls, some dark.
  vec2 at = vec2((vWorld.x + vWorld.z) / 1.5, vWorld.y / 1.8);
  vec2 cell = floor(at), inCell = fract(at);
  lit = step(0.25, inCell.x) * step(inCell.x, 0.75) * step(0.3, inCell.y) * step(inCell.y, 0.8) *
              step(0.35, fract(dot(cell, vec2(0.371, 0.619)) * 7.13)) * vStyle.z * side;
  base = mix(base, vec3(1.0, 0.85, 0.45), lit);
#endif
  float shadow = 1.0;
  if (uShadowOn > 0.5) shadow = texture(uShadowMap, vec3(vShadow.xy, vShadow.z - 0.0015));
  vec3 color = mix(base * (vSoft + vSunLit * shadow), base, lit);
  // Fogged by depth, which the rasteriser has at hand, rather than by distance: the two
  // differ only toward the picture's edges, and the road's far end is near its middle.
  float f = clamp((1.0 / gl_FragCoord.w - uFogRange.x) * uFogRange.y, 0.0, 1.0);
  fragColor = vec4(mix(color, uFog, f * f * (3.0 - 2.0 * f)), vColor.a);
}
)";

// Most shapes are small: they are lit at their corners (the sun, the soft light from sky and
// ground, the fog), which leaves each pixel a single blend. Only the ground takes shadows.
const char* kLitVertex = R"(
uniform mat4 uViewProjection;
uniform vec3 uToLight;
uniform vec3 uSun;
uniform vec3 uSkyLight;
uniform vec3 uGroundLight;
uniform vec2 uFogRange;  // where it starts, 1 / its depth
uniform vec3 uEye;
out vec3 vLit;
out float vFog;
flat out float vAlpha;
void main() {
  vec3 world;
  vec3 normal;
  place(world, normal);
  vec3 n = normalize(normal);
  vec3 base = mix(iColor.rgb, vec3(0.8, 0.82, 0.86), aPaint);
  vec3 ambient = mix(uGroundLight, uSkyLight, n.y * 0.5 + 0.5);
  vLit = base * (ambient * 0.75 + uSun * (0.7 * max(dot(n, uToLight), 0.0)));
  float f = clamp((length(world - uEye) - uFogRange.x) * uFogRange.y, 0.0, 1.0);
  vFog = f * f * (3.0 - 2.0 * f);
  vAlpha = iColor.a;
  gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

const char* kLitFragment = R"(
in vec3 vLit;
in float vFog;
flat in float vAlpha;
uniform vec3 uFog;
out vec4 fragColor;
void main() { fragColor = vec4(mix(vLit, uFog, vFog), vAlpha); }
)";

const char* kDepthVertex = R"(
uniform mat4 uLightMatrix;
void main() {
  vec3 world;
  vec3 normal;
  place(world, normal);
  gl_Position = uLightMatrix * vec4(world, 1.0);
}
)";

const char* kDepthFragment = R"(
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// A triangle over the whole picture at the far plane: only where nothing was drawn.
// The far point under each corner, in homogeneous world coordinates: those interpolate
// straight across the picture, so each pixel's view direction costs one division.
const char* kSkyVertex = R"(
layout(location = 0) in vec2 aCorner;
uniform mat4 uInverse;
out vec4 vFar;
void main() {
  vFar = uInverse * vec4(aCorner, 1.0, 1.0);
  gl_Position = vec4(aCorner, 1.0, 1.0);
}
)";

const char* kSkyFragment = R"(
in vec4 vFar;
uniform vec3 uEye;
uniform vec3 uZenith;
uniform vec3 uHorizon;
out vec4 fragColor;
void main() {
  vec3 d = normalize(vFar.xyz / vFar.w - uEye);
  float up = sqrt(clamp(d.y, 0.0, 1.0));
  fragColor = vec4(mix(uHorizon, uZenith, up), 1.0);
}
)";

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

constexpr GLuint kInstanceFirst = 2;  // attribute locations 2..5: model matrix, 6: colour, 7: style
constexpr GLuint kInstanceColor = 6;
constexpr GLuint kInstanceStyle = 7;
constexpr GLuint kVertexPaint = 8;

void pointInstances(std::size_t offset, GLsizei stride, int matrixColumns, bool styled) {
  for (int i = 0; i < matrixColumns; ++i)
    glVertexAttribPointer(kInstanceFirst + static_cast<GLuint>(i), 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offset + static_cast<std::size_t>(i) * 16));
  const std::size_t color = offset + static_cast<std::size_t>(matrixColumns) * 16;
  glVertexAttribPointer(kInstanceColor, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(color));
  if (styled)
    glVertexAttribPointer(kInstanceStyle, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(color + 16));
}

void enableInstances(int matrixColumns, bool styled) {
  for (int i = 0; i < matrixColumns; ++i) {
    glEnableVertexAttribArray(kInstanceFirst + static_cast<GLuint>(i));
    glVertexAttribDivisor(kInstanceFirst + static_cast<GLuint>(i), 1);
  }
  glEnableVertexAttribArray(kInstanceColor);
  glVertexAttribDivisor(kInstanceColor, 1);
  if (styled) {
    glEnableVertexAttribArray(kInstanceStyle);
    glVertexAttribDivisor(kInstanceStyle, 1);
  }
}

void setColor(GLint location, const glm::vec3& c) { glUniform3fv(location, 1, glm::value_ptr(c)); }

}  // namespace

SceneRenderer::~SceneRenderer() {
  for (auto& m : meshes_) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vertices);
    glDeleteBuffers(1, &m.indices);
  }
  glDeleteVertexArrays(1, &sparkVao_);
  glDeleteVertexArrays(1, &skyVao_);
  glDeleteBuffers(1, &sparkQuad_);
  glDeleteBuffers(1, &instances_);
  glDeleteFramebuffers(1, &shadowFramebuffer_);
  glDeleteFramebuffers(1, &smallFramebuffer_);
  glDeleteRenderbuffers(1, &smallColor_);
  glDeleteRenderbuffers(1, &smallDepth_);
  glDeleteTextures(1, &shadowTexture_);
}

bool SceneRenderer::init(std::string& error) {
  const std::string meshVertex = std::string(kPlaceVertex) + kMeshVertex;
  const std::string litVertex = std::string(kPlaceVertex) + kLitVertex;
  const std::string depthVertex = std::string(kPlaceVertex) + kDepthVertex;
  if (!meshProgram_.build("mesh", litVertex.c_str(), kLitFragment, error)) return false;
  if (!patternProgram_.build("pattern", meshVertex.c_str(), kPatternFragment, error)) return false;
  // The towers' windows cost every patterned pixel their sums: only the city's program has them.
  const std::string windowsFragment = std::string("#define WINDOWS\n") + kPatternFragment;
  if (!windowsProgram_.build("windows", meshVertex.c_str(), windowsFragment.c_str(), error)) return false;
  if (!depthProgram_.build("shadow", depthVertex.c_str(), kDepthFragment, error)) return false;
  if (!skyProgram_.build("sky", kSkyVertex, kSkyFragment, error)) return false;
  if (!sparkProgram_.build("spark", kSparkVertex, kSparkFragment, error)) return false;
  mesh_ = MeshUniforms::of(meshProgram_);
  pattern_ = MeshUniforms::of(patternProgram_);
  windows_ = MeshUniforms::of(windowsProgram_);
  depthLight_ = depthProgram_.uniform("uLightMatrix");
  skyInverse_ = skyProgram_.uniform("uInverse");
  skyZenith_ = skyProgram_.uniform("uZenith");
  skyHorizon_ = skyProgram_.uniform("uHorizon");
  skyEye_ = skyProgram_.uniform("uEye");
  sparkViewProj_ = sparkProgram_.uniform("uViewProjection");
  sparkRight_ = sparkProgram_.uniform("uRight");
  sparkUp_ = sparkProgram_.uniform("uUp");

  glGenBuffers(1, &instances_);
  for (std::size_t i = 0; i < meshes_.size(); ++i) uploadMesh(meshes_[i], static_cast<Primitive>(i));

  const float corners[] = {-0.5f, -0.5f, 0.5f,  -0.5f, 0.5f, 0.5f,  -0.5f, -0.5f, 0.5f, 0.5f,
                           -0.5f, 0.5f,  -1.0f, -1.0f, 3.0f, -1.0f, -1.0f, 3.0f};  // then the sky's triangle
  glGenBuffers(1, &sparkQuad_);
  glBindBuffer(GL_ARRAY_BUFFER, sparkQuad_);
  glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
  glGenVertexArrays(1, &skyVao_);
  glBindVertexArray(skyVao_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float),
                        reinterpret_cast<const void*>(12 * sizeof(float)));
  glGenVertexArrays(1, &sparkVao_);
  glBindVertexArray(sparkVao_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
  glBindBuffer(GL_ARRAY_BUFFER, instances_);
  enableInstances(1, false);
  glBindVertexArray(0);

  glGenTextures(1, &shadowTexture_);
  glBindTexture(GL_TEXTURE_2D, shadowTexture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowMapSize, kShadowMapSize, 0, GL_DEPTH_COMPONENT,
               GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &shadowFramebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
  const GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!complete) {
    error = "the shadow map's framebuffer is incomplete";
    return false;
  }
  return true;
}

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
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indices);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint16_t)),
               data.indices.data(), GL_STATIC_DRAW);
  mesh.indexCount = static_cast<GLsizei>(data.indices.size());
  glBindBuffer(GL_ARRAY_BUFFER, instances_);
  enableInstances(4, true);
  glBindVertexArray(0);
}

void SceneRenderer::reserveInstances(std::size_t bytes) {
  glBindBuffer(GL_ARRAY_BUFFER, instances_);
  if (bytes <= instanceCapacity_) return;
  instanceCapacity_ = std::max(bytes, instanceCapacity_ * 2);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr, GL_STREAM_DRAW);
}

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
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, smallColor_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, smallDepth_);
}

void SceneRenderer::draw(Runtime& rt, const Viewport& viewport, float resolution) {
  const int width =
      std::max(1, static_cast<int>(std::lround(static_cast<float>(viewport.width) * resolution)));
  const int height =
      std::max(1, static_cast<int>(std::lround(static_cast<float>(viewport.height) * resolution)));
  if (resolution >= 1.0f || viewport.width <= 0 || viewport.height <= 0) {
    drawScene(rt, viewport);
    return;
  }
  GLint screen = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &screen);
  useSmallPicture(width, height);
  drawScene(rt, Viewport{0, 0, width, height});
  glBindFramebuffer(GL_READ_FRAMEBUFFER, smallFramebuffer_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(screen));
  glBlitFramebuffer(0, 0, width, height, viewport.x, viewport.y, viewport.x + viewport.width,
                    viewport.y + viewport.height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(screen));
  glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
}

void SceneRenderer::drawScene(Runtime& rt, const Viewport& viewport) {
  const Camera* camera = rt.mainCamera();
  const bool shown = camera && viewport.width > 0 && viewport.height > 0;
  const float aspect =
      shown ? static_cast<float>(viewport.width) / static_cast<float>(viewport.height) : 1.0f;
  CameraView view;
  if (shown) {
    view = cameraView(*camera, aspect);
    batches_.gather(rt.world(), rt.time(), view.eye);
    shake(view, batches_.feedback().shake());
  }
  glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
  glEnable(GL_SCISSOR_TEST);
  glScissor(viewport.x, viewport.y, viewport.width, viewport.height);
  if (shown) {
    const glm::vec3 fog = batches_.theme().horizon;
    glClearColor(fog.r, fog.g, fog.b, 1.0f);
  } else {
    glClearColor(kSkyColor[0], kSkyColor[1], kSkyColor[2], 1.0f);
  }
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);
  if (!shown) return;

  uploadInstances();
  drawShadowMap();
  drawView(view, viewport, true);
  // Any other enabled camera draws what it sees over the main view (the skin offer's showcase).
  for (const Camera* other : batches_.cameras()) {
    if (other == camera) continue;
    glEnable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    drawView(cameraView(*other, aspect), viewport, false);
  }
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
}

void SceneRenderer::uploadInstances() {
  // One upload for every batch and the sparks behind them, then a draw per batch at its offset.
  const std::size_t sparkBytes = batches_.sparks().size() * sizeof(SparkInstance);
  reserveInstances(batches_.instanceCount() * sizeof(MeshInstance) + sparkBytes);
  std::size_t at = 0;
  for (int b = 0; b < SceneBatches::kBatches; ++b) {
    const auto& list = batches_.batch(b);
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

// The sun's view of a square of track ahead of the car, snapped to whole texels so the
// shadows' edges do not crawl as the camera moves.
void SceneRenderer::drawShadowMap() {
  const glm::vec3 centre = batches_.shadowCentre();
  const glm::mat4 look = glm::lookAtRH(centre + kToLight * 100.0f, centre, glm::vec3(0, 0, 1));
  const float half = kShadowSpan * 0.5f;
  const float texel = kShadowSpan / kShadowMapSize;
  glm::vec4 origin = look * glm::vec4(0, 0, 0, 1);
  const glm::vec2 snap(std::fmod(origin.x, texel), std::fmod(origin.y, texel));
  const glm::mat4 ortho =
      glm::orthoRH_NO(-half - snap.x, half - snap.x, -half - snap.y, half - snap.y, 1.0f, 220.0f);
  lightMatrix_ = ortho * look;

  GLint previous = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
  glViewport(0, 0, kShadowMapSize, kShadowMapSize);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(2.0f, 4.0f);
  glUseProgram(depthProgram_.id());
  glUniformMatrix4fv(depthLight_, 1, GL_FALSE, glm::value_ptr(lightMatrix_));
  drawBatches(false, true, false);
  drawBatches(false, true, true);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
}

SceneRenderer::MeshUniforms SceneRenderer::MeshUniforms::of(const GlProgram& m) {
  return {m.uniform("uViewProjection"), m.uniform("uToLight"),     m.uniform("uSun"),
          m.uniform("uSkyLight"),       m.uniform("uGroundLight"), m.uniform("uFog"),
          m.uniform("uFogRange"),       m.uniform("uEye"),         m.uniform("uLightMatrix"),
          m.uniform("uShadowMap"),      m.uniform("uShadowOn")};
}

void SceneRenderer::setLighting(const GlProgram& program, const MeshUniforms& u, const CameraView& view,
                                bool shadowed) {
  const Theme& theme = batches_.theme();
  glUseProgram(program.id());
  glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, glm::value_ptr(view.viewProjection));
  glUniformMatrix4fv(u.lightMatrix, 1, GL_FALSE, glm::value_ptr(lightMatrix_));
  setColor(u.toLight, kToLight);
  setColor(u.sun, theme.sunColor);
  setColor(u.skyLight, theme.skyLight);
  setColor(u.groundLight, theme.groundLight);
  setColor(u.fog, theme.horizon);
  glUniform2f(u.fogRange, theme.fogStart, 1.0f / std::max(theme.fogEnd - theme.fogStart, 1.0f));
  setColor(u.eye, view.eye);
  glUniform1f(u.shadowOn, shadowed ? 1.0f : 0.0f);
  glUniform1i(u.shadowMap, 0);
}

// The patterned blocks (the road, the towers) have a program of their own; the rest share the
// plain one. The road goes first: the land beside and below it is then mostly rejected by its
// depth before it is shaded.
void SceneRenderer::drawLit(const CameraView& view, bool shadowed, bool seeThrough) {
  if (batches_.theme().scenery == Scenery::Towers)
    setLighting(windowsProgram_, windows_, view, shadowed);
  else
    setLighting(patternProgram_, pattern_, view, shadowed);
  drawBatches(seeThrough, false, true);
  setLighting(meshProgram_, mesh_, view, shadowed);
  drawBatches(seeThrough, false, false);
}

void SceneRenderer::drawView(const CameraView& view, const Viewport& viewport, bool shadowed) {
  glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, shadowTexture_);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  drawLit(view, shadowed, false);
  drawSky(view);
  // See-through shapes blend over the solid ones and the sky without hiding each other.
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  drawLit(view, shadowed, true);
  drawSparks(view.viewProjection, view.right, view.up);
}

void SceneRenderer::drawBatches(bool seeThrough, bool castersOnly, bool blocks) {
  glBindBuffer(GL_ARRAY_BUFFER, instances_);
  for (std::size_t p = 0; p < meshes_.size(); ++p) {
    if ((static_cast<Primitive>(p) == Primitive::Block) != blocks) continue;
    for (bool casts : {true, false}) {
      if (castersOnly && !casts) continue;
      for (bool mirrored : {false, true}) {
        const int b = SceneBatches::batchIndex(static_cast<Primitive>(p), mirrored, seeThrough, casts);
        const auto& list = batches_.batch(b);
        if (list.empty()) continue;
        // Outward faces wind clockwise on screen in our left-handed view; a mirror flips that.
        glFrontFace(mirrored ? GL_CCW : GL_CW);
        glBindVertexArray(meshes_[p].vao);
        pointInstances(offsets_[static_cast<std::size_t>(b)], sizeof(MeshInstance), 4, true);
        glDrawElementsInstanced(GL_TRIANGLES, meshes_[p].indexCount, GL_UNSIGNED_SHORT, nullptr,
                                static_cast<GLsizei>(list.size()));
      }
    }
  }
}

void SceneRenderer::drawSky(const CameraView& view) {
  const Theme& theme = batches_.theme();
  glUseProgram(skyProgram_.id());
  const glm::mat4 inverse = glm::inverse(view.viewProjection);
  glUniformMatrix4fv(skyInverse_, 1, GL_FALSE, glm::value_ptr(inverse));
  setColor(skyZenith_, theme.zenith);
  setColor(skyHorizon_, theme.horizon);
  setColor(skyEye_, view.eye);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glBindVertexArray(skyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glDepthFunc(GL_LESS);
  glEnable(GL_CULL_FACE);
}

void SceneRenderer::drawSparks(const glm::mat4& viewProjection, const glm::vec3& right, const glm::vec3& up) {
  const auto& sparks = batches_.sparks();
  if (sparks.empty()) return;
  glBindBuffer(GL_ARRAY_BUFFER, instances_);
  glUseProgram(sparkProgram_.id());
  glUniformMatrix4fv(sparkViewProj_, 1, GL_FALSE, glm::value_ptr(viewProjection));
  glUniform3fv(sparkRight_, 1, glm::value_ptr(right));
  glUniform3fv(sparkUp_, 1, glm::value_ptr(up));
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  glBindVertexArray(sparkVao_);
  pointInstances(sparksAt_, sizeof(SparkInstance), 1, false);
  glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(sparks.size()));
}

}  // namespace axle
