#include "render/scene_renderer.h"

#include <glm/gtc/type_ptr.hpp>

#include "platform/camera.h"
#include "platform/runtime.h"
#include "render/camera_view.h"

namespace axle {

namespace {

const char* kMeshVertex = R"(layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in mat4 iModel;  // locations 2 to 5
layout(location = 6) in vec4 iColor;
uniform mat4 uViewProjection;
out vec3 vNormal;
out vec4 vColor;
void main() {
  mat3 m = mat3(iModel);
  // The cofactor matrix takes normals through non-uniform scale, also a zero one (a plane
  // of height 0); the sign keeps them pointing out of mirrored shapes.
  mat3 cofactor = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
  float mirror = dot(m[0], cross(m[1], m[2])) < 0.0 ? -1.0 : 1.0;
  vNormal = mirror * (cofactor * aNormal);
  vColor = iColor;
  gl_Position = uViewProjection * iModel * vec4(aPosition, 1.0);
}
)";

const char* kMeshFragment = R"(in vec3 vNormal;
in vec4 vColor;
uniform vec3 uToLight;
out vec4 fragColor;
void main() {
  float lambert = max(dot(normalize(vNormal), uToLight), 0.0);
  fragColor = vec4(vColor.rgb * (0.4 + 0.6 * lambert), vColor.a);
}
)";

const char* kSparkVertex = R"(layout(location = 0) in vec2 aCorner;
layout(location = 2) in vec4 iCentreSize;
layout(location = 6) in vec4 iColor;
uniform mat4 uViewProjection;
uniform vec3 uRight;
uniform vec3 uUp;
out vec4 vColor;
void main() {
  vec3 p = iCentreSize.xyz + (uRight * aCorner.x + uUp * aCorner.y) * iCentreSize.w;
  vColor = iColor;
  gl_Position = uViewProjection * vec4(p, 1.0);
}
)";

const char* kSparkFragment = R"(in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

// The light comes from above, a little from the left and from behind a camera that looks
// down the track (+Z), so the faces the player sees are lit.
const glm::vec3 kToLight = glm::normalize(glm::vec3(-0.35f, 1.0f, -0.55f));

constexpr GLuint kInstanceFirst = 2;  // attribute locations 2..5: model matrix, 6: colour
constexpr GLuint kInstanceColor = 6;

void pointInstances(std::size_t offset, GLsizei stride, int matrixColumns) {
  for (int i = 0; i < matrixColumns; ++i)
    glVertexAttribPointer(kInstanceFirst + static_cast<GLuint>(i), 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offset + static_cast<std::size_t>(i) * 16));
  glVertexAttribPointer(kInstanceColor, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offset + static_cast<std::size_t>(matrixColumns) * 16));
}

void enableInstances(int matrixColumns) {
  for (int i = 0; i < matrixColumns; ++i) {
    glEnableVertexAttribArray(kInstanceFirst + static_cast<GLuint>(i));
    glVertexAttribDivisor(kInstanceFirst + static_cast<GLuint>(i), 1);
  }
  glEnableVertexAttribArray(kInstanceColor);
  glVertexAttribDivisor(kInstanceColor, 1);
}

}  // namespace

SceneRenderer::~SceneRenderer() {
  for (auto& m : meshes_) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vertices);
    glDeleteBuffers(1, &m.indices);
  }
  glDeleteVertexArrays(1, &sparkVao_);
  glDeleteBuffers(1, &sparkQuad_);
  glDeleteBuffers(1, &instances_);
}

bool SceneRenderer::init(std::string& error) {
  if (!meshProgram_.build("mesh", kMeshVertex, kMeshFragment, error)) return false;
  if (!sparkProgram_.build("spark", kSparkVertex, kSparkFragment, error)) return false;
  meshViewProj_ = meshProgram_.uniform("uViewProjection");
  meshLight_ = meshProgram_.uniform("uToLight");
  sparkViewProj_ = sparkProgram_.uniform("uViewProjection");
  sparkRight_ = sparkProgram_.uniform("uRight");
  sparkUp_ = sparkProgram_.uniform("uUp");

  glGenBuffers(1, &instances_);
  for (std::size_t i = 0; i < meshes_.size(); ++i) uploadMesh(meshes_[i], static_cast<Primitive>(i));

  const float corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f};
  glGenVertexArrays(1, &sparkVao_);
  glBindVertexArray(sparkVao_);
  glGenBuffers(1, &sparkQuad_);
  glBindBuffer(GL_ARRAY_BUFFER, sparkQuad_);
  glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
  glBindBuffer(GL_ARRAY_BUFFER, instances_);
  enableInstances(1);
  glBindVertexArray(0);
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
  glGenBuffers(1, &mesh.indices);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indices);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint16_t)),
               data.indices.data(), GL_STATIC_DRAW);
  mesh.indexCount = static_cast<GLsizei>(data.indices.size());
  glBindBuffer(GL_ARRAY_BUFFER, instances_);
  enableInstances(4);
  glBindVertexArray(0);
}

void SceneRenderer::reserveInstances(std::size_t bytes) {
  glBindBuffer(GL_ARRAY_BUFFER, instances_);
  if (bytes <= instanceCapacity_) return;
  instanceCapacity_ = std::max(bytes, instanceCapacity_ * 2);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr, GL_STREAM_DRAW);
}

void SceneRenderer::draw(Runtime& rt, const Viewport& viewport) {
  glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
  glEnable(GL_SCISSOR_TEST);
  glScissor(viewport.x, viewport.y, viewport.width, viewport.height);
  glClearColor(kSkyColor[0], kSkyColor[1], kSkyColor[2], 1.0f);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);

  const Camera* camera = rt.mainCamera();
  if (!camera || viewport.width <= 0 || viewport.height <= 0) return;
  batches_.gather(rt.world(), rt.time());
  const float aspect = static_cast<float>(viewport.width) / static_cast<float>(viewport.height);
  drawView(cameraView(*camera, aspect));
  // Any other enabled camera draws what it sees over the main view (the skin offer's showcase).
  for (const Camera* other : batches_.cameras()) {
    if (other == camera) continue;
    glEnable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    drawView(cameraView(*other, aspect));
  }
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
}

void SceneRenderer::drawView(const CameraView& view) {
  drawMeshes(view.viewProjection);
  drawSparks(view.viewProjection, view.right, view.up);
}

void SceneRenderer::drawMeshes(const glm::mat4& viewProjection) {
  // One upload for every batch and the sparks behind them, then a draw per batch at its offset.
  const std::size_t sparkBytes = batches_.sparks().size() * sizeof(SparkInstance);
  reserveInstances(batches_.instanceCount() * sizeof(MeshInstance) + sparkBytes);
  std::array<std::size_t, SceneBatches::kBatches> offsets{};
  std::size_t at = 0;
  for (int b = 0; b < SceneBatches::kBatches; ++b) {
    const auto& list = batches_.batch(b);
    offsets[static_cast<std::size_t>(b)] = at;
    if (list.empty()) continue;
    const std::size_t bytes = list.size() * sizeof(MeshInstance);
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(at), static_cast<GLsizeiptr>(bytes), list.data());
    at += bytes;
  }
  sparksAt_ = at;
  if (sparkBytes > 0)
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(at), static_cast<GLsizeiptr>(sparkBytes),
                    batches_.sparks().data());

  glUseProgram(meshProgram_.id());
  glUniformMatrix4fv(meshViewProj_, 1, GL_FALSE, glm::value_ptr(viewProjection));
  glUniform3fv(meshLight_, 1, glm::value_ptr(kToLight));
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  for (bool seeThrough : {false, true}) {
    // Solid shapes first; see-through ones blend over them without hiding each other.
    glDepthMask(seeThrough ? GL_FALSE : GL_TRUE);
    if (seeThrough) {
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    for (std::size_t p = 0; p < meshes_.size(); ++p) {
      for (bool mirrored : {false, true}) {
        const int b = SceneBatches::batchIndex(static_cast<Primitive>(p), mirrored, seeThrough);
        const auto& list = batches_.batch(b);
        if (list.empty()) continue;
        // Outward faces wind clockwise on screen in our left-handed view; a mirror flips that.
        glFrontFace(mirrored ? GL_CCW : GL_CW);
        glBindVertexArray(meshes_[p].vao);
        pointInstances(offsets[static_cast<std::size_t>(b)], sizeof(MeshInstance), 4);
        glDrawElementsInstanced(GL_TRIANGLES, meshes_[p].indexCount, GL_UNSIGNED_SHORT, nullptr,
                                static_cast<GLsizei>(list.size()));
      }
    }
  }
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
  pointInstances(sparksAt_, sizeof(SparkInstance), 1);
  glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(sparks.size()));
}

}  // namespace axle
