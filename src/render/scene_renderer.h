// The 3D pass: sky-coloured clear, every gathered mesh instance lit by one directional light
// (Lambert with some ambient), then the sparks as camera-facing squares. Needs a current
// OpenGL 3.3 core context from init() to destruction. Per frame it reuses its buffers; the
// instance buffer only grows.
#pragma once

#include <epoxy/gl.h>

#include <array>
#include <string>

#include "render/camera_view.h"
#include "render/gl_program.h"
#include "render/scene_batches.h"

namespace axle {

class Runtime;

// A rectangle of the framebuffer in OpenGL's convention (origin bottom left), in pixels.
struct Viewport {
  int x = 0, y = 0, width = 0, height = 0;
};

inline constexpr float kSkyColor[3] = {0.55f, 0.78f, 0.95f};

class SceneRenderer {
 public:
  SceneRenderer() = default;
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  bool init(std::string& error);
  // Draws the runtime's world through its main camera into `viewport`; with no main camera
  // only the sky.
  void draw(Runtime& rt, const Viewport& viewport);
  const SceneBatches& batches() const { return batches_; }

 private:
  struct PrimitiveMesh {
    GLuint vao = 0, vertices = 0, indices = 0;
    GLsizei indexCount = 0;
  };
  void uploadMesh(PrimitiveMesh& mesh, Primitive shape);
  void reserveInstances(std::size_t bytes);
  void drawView(const CameraView& view);
  void drawMeshes(const glm::mat4& viewProjection);
  void drawSparks(const glm::mat4& viewProjection, const glm::vec3& right, const glm::vec3& up);

  SceneBatches batches_;
  GlProgram meshProgram_;
  GlProgram sparkProgram_;
  GLint meshViewProj_ = -1, meshLight_ = -1;
  GLint sparkViewProj_ = -1, sparkRight_ = -1, sparkUp_ = -1;
  std::array<PrimitiveMesh, static_cast<std::size_t>(Primitive::Count)> meshes_{};
  GLuint sparkVao_ = 0, sparkQuad_ = 0;
  GLuint instances_ = 0;  // shared by meshes and sparks, rewritten each frame
  std::size_t instanceCapacity_ = 0;
  std::size_t sparksAt_ = 0;  // byte offset of this frame's sparks in instances_
};

}  // namespace axle
