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

const char* kMeshVertex = R"(
uniform mat4 uViewProjection;
uniform mat4 uLightMatrix;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec4 vStyle;
out vec3 vLocal;
out vec3 vHalf;
out vec4 vShadow;
out float vPaint;
void main() {
  vec3 world;
  vec3 normal;
  place(world, normal);
  vWorld = world;
  vNormal = normal;
  vColor = iColor;
  vStyle = iStyle;
  vLocal = placeLocal;
  vHalf = placeHalf;
  vPaint = aPaint;
  vShadow = uLightMatrix * vec4(world, 1.0);
  gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

const char* kMeshFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec4 vStyle;
in vec3 vLocal;
in vec3 vHalf;
in vec4 vShadow;
in float vPaint;
uniform vec3 uToLight;
uniform vec3 uSun;
uniform vec3 uSkyLight;
uniform vec3 uGroundLight;
uniform vec3 uFog;
uniform vec2 uFogRange;
uniform vec3 uEye;
uniform sampler2DShadow uShadowMap;
uniform float uShadowOn;
out vec4 fragColor;

float sunShadow(vec3 n) {
  vec3 p = vShadow.xyz * 0.5 + 0.5;
  if (uShadowOn < 0.5 || p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  float bias = 0.0008 + 0.002 * (1.0 - abs(dot(n, uToLight)));
  return texture(uShadowMap, vec3(p.xy, p.z - bias));
}

float cellHash(vec2 c) { return fract(sin(dot(c, vec2(12.9898, 78.233))) * 43758.5453); }

// The road: white edge lines and a dashed centre line on top, red and white kerbs on the sides.
vec3 road(vec3 base, vec3 n) {
  if (n.y > 0.5) {
    float edge = vHalf.x - abs(vLocal.x);
    if (edge > 0.25 && edge < 0.5) return vec3(0.97);
    if (abs(vLocal.x) < 0.12 && fract(vWorld.z / 6.0) < 0.5 && vHalf.x > 3.0) return mix(base, vec3(1.0), 0.8);
    return base * (0.97 + 0.03 * cellHash(floor(vWorld.xz * 2.0)));
  }
  if (abs(n.y) < 0.5) return fract(vWorld.z / 2.0) < 0.5 ? vec3(0.9, 0.15, 0.15) : vec3(0.97);
  return base;
}

void main() {
  vec3 n = normalize(vNormal);
  vec3 base = mix(vColor.rgb, vec3(0.8, 0.82, 0.86), vPaint);
  int pattern = int(vStyle.y + 0.5);
  float glow = 0.0;
  if (pattern == 1) base = road(base, n);
  if (pattern == 2) base *= 0.93 + 0.07 * cellHash(floor(vWorld.xz / 8.0));
  if (pattern == 3 && abs(n.y) < 0.5) {
    // Lit windows on a tower's walls, some dark.
    vec2 cell = vec2(floor((vWorld.x + vWorld.z) / 1.5), floor(vWorld.y / 1.8));
    vec2 inCell = vec2(fract((vWorld.x + vWorld.z) / 1.5), fract(vWorld.y / 1.8));
    if (inCell.x > 0.25 && inCell.x < 0.75 && inCell.y > 0.3 && inCell.y < 0.8 && cellHash(cell) > 0.35) {
      base = mix(vec3(1.0, 0.85, 0.45), vec3(0.5, 0.9, 1.0), step(0.8, cellHash(cell + 7.0)));
      glow = vStyle.z;
    }
  }
  float sun = max(dot(n, uToLight), 0.0) * sunShadow(n);
  vec3 ambient = mix(uGroundLight, uSkyLight, n.y * 0.5 + 0.5);
  vec3 toEye = normalize(uEye - vWorld);
  float shine = pow(max(dot(n, normalize(uToLight + toEye)), 0.0), 32.0) * 0.18 * sun;
  vec3 lit = base * (ambient * 0.75 + uSun * (0.7 * sun)) + uSun * shine;
  lit = mix(lit, base, glow);
  float d = length(vWorld - uEye);
  float f = clamp((d - uFogRange.x) / (uFogRange.y - uFogRange.x), 0.0, 1.0);
  fragColor = vec4(mix(lit, uFog, f * f * (3.0 - 2.0 * f)), vColor.a);
}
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
const char* kSkyVertex = R"(
layout(location = 0) in vec2 aCorner;
out vec2 vNdc;
void main() {
  vNdc = aCorner;
  gl_Position = vec4(aCorner, 1.0, 1.0);
}
)";

const char* kSkyFragment = R"(
in vec2 vNdc;
uniform mat4 uInverse;
uniform vec3 uZenith;
uniform vec3 uHorizon;
out vec4 fragColor;
void main() {
  vec4 a = uInverse * vec4(vNdc, -1.0, 1.0);
  vec4 b = uInverse * vec4(vNdc, 1.0, 1.0);
  vec3 d = normalize(b.xyz / b.w - a.xyz / a.w);
  float up = clamp(d.y, 0.0, 1.0);
  fragColor = vec4(mix(uHorizon, uZenith, pow(up, 0.55)), 1.0);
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
    glVertexAttribPointer(kInstanceStyle, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(color + 16));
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
  glDeleteTextures(1, &shadowTexture_);
}

bool SceneRenderer::init(std::string& error) {
  const std::string meshVertex = std::string(kPlaceVertex) + kMeshVertex;
  const std::string depthVertex = std::string(kPlaceVertex) + kDepthVertex;
  if (!meshProgram_.build("mesh", meshVertex.c_str(), kMeshFragment, error)) return false;
  if (!depthProgram_.build("shadow", depthVertex.c_str(), kDepthFragment, error)) return false;
  if (!skyProgram_.build("sky", kSkyVertex, kSkyFragment, error)) return false;
  if (!sparkProgram_.build("spark", kSparkVertex, kSparkFragment, error)) return false;
  const GlProgram& m = meshProgram_;
  mesh_ = {m.uniform("uViewProjection"), m.uniform("uToLight"),   m.uniform("uSun"),
           m.uniform("uSkyLight"),      m.uniform("uGroundLight"), m.uniform("uFog"),
           m.uniform("uFogRange"),      m.uniform("uEye"),        m.uniform("uLightMatrix"),
           m.uniform("uShadowMap"),     m.uniform("uShadowOn")};
  depthLight_ = depthProgram_.uniform("uLightMatrix");
  skyInverse_ = skyProgram_.uniform("uInverse");
  skyZenith_ = skyProgram_.uniform("uZenith");
  skyHorizon_ = skyProgram_.uniform("uHorizon");
  sparkViewProj_ = sparkProgram_.uniform("uViewProjection");
  sparkRight_ = sparkProgram_.uniform("uRight");
  sparkUp_ = sparkProgram_.uniform("uUp");

  glGenBuffers(1, &instances_);
  for (std::size_t i = 0; i < meshes_.size(); ++i) uploadMesh(meshes_[i], static_cast<Primitive>(i));

  const float corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f,
                           -1.0f, -1.0f, 3.0f, -1.0f, -1.0f, 3.0f};  // then the sky's triangle
  glGenBuffers(1, &sparkQuad_);
  glBindBuffer(GL_ARRAY_BUFFER, sparkQuad_);
  glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
  glGenVertexArrays(1, &skyVao_);
  glBindVertexArray(skyVao_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), reinterpret_cast<const void*>(12 * sizeof(float)));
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

void SceneRenderer::draw(Runtime& rt, const Viewport& viewport) {
  const Camera* camera = rt.mainCamera();
  const bool shown = camera && viewport.width > 0 && viewport.height > 0;
  const float aspect = shown ? static_cast<float>(viewport.width) / static_cast<float>(viewport.height) : 1.0f;
  CameraView view;
  if (shown) {
    view = cameraView(*camera, aspect);
    batches_.gather(rt.world(), rt.time(), view.eye);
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
  drawShadowMap(view);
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
void SceneRenderer::drawShadowMap(const CameraView& view) {
  glm::vec3 centre = view.eye;
  batches_.carPosition(centre);
  glm::vec3 ahead(view.forward.x, 0, view.forward.z);
  if (glm::length(ahead) > 1e-3f) centre += glm::normalize(ahead) * (kShadowSpan * 0.5f - 10.0f);
  centre.y = 0;
  const glm::mat4 look = glm::lookAtRH(centre + kToLight * 100.0f, centre, glm::vec3(0, 0, 1));
  const float half = kShadowSpan * 0.5f;
  const float texel = kShadowSpan / kShadowMapSize;
  glm::vec4 origin = look * glm::vec4(0, 0, 0, 1);
  const glm::vec2 snap(std::fmod(origin.x, texel), std::fmod(origin.y, texel));
  const glm::mat4 ortho = glm::orthoRH_NO(-half - snap.x, half - snap.x, -half - snap.y, half - snap.y, 1.0f, 220.0f);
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
  drawBatches(false, true);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
}

void SceneRenderer::drawView(const CameraView& view, const Viewport& viewport, bool shadowed) {
  glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
  const Theme& theme = batches_.theme();
  glUseProgram(meshProgram_.id());
  glUniformMatrix4fv(mesh_.viewProj, 1, GL_FALSE, glm::value_ptr(view.viewProjection));
  glUniformMatrix4fv(mesh_.lightMatrix, 1, GL_FALSE, glm::value_ptr(lightMatrix_));
  setColor(mesh_.toLight, kToLight);
  setColor(mesh_.sun, theme.sunColor);
  setColor(mesh_.skyLight, theme.skyLight);
  setColor(mesh_.groundLight, theme.groundLight);
  setColor(mesh_.fog, theme.horizon);
  glUniform2f(mesh_.fogRange, theme.fogStart, theme.fogEnd);
  setColor(mesh_.eye, view.eye);
  glUniform1f(mesh_.shadowOn, shadowed ? 1.0f : 0.0f);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, shadowTexture_);
  glUniform1i(mesh_.shadowMap, 0);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  drawBatches(false, false);
  drawSky(view);
  // See-through shapes blend over the solid ones and the sky without hiding each other.
  glUseProgram(meshProgram_.id());
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  drawBatches(true, false);
  drawSparks(view.viewProjection, view.right, view.up);
}

void SceneRenderer::drawBatches(bool seeThrough, bool castersOnly) {
  glBindBuffer(GL_ARRAY_BUFFER, instances_);
  for (std::size_t p = 0; p < meshes_.size(); ++p) {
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
