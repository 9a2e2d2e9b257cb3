// The 3D pass: every gathered mesh instance lit by the theme's sun and soft light from the sky
// and the ground, fogged into the horizon with distance, all at the shapes' corners; then the
// shadows of the shapes near the car, flattened along the sun's rays onto the road; then the
// sky gradient where nothing was drawn; then the sparks as soft round billboards. Needs a current OpenGL 3.3
// (or ES 3.0) context from init() to destruction. Per frame it reuses its buffers; the instance buffer only
// grows.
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

// The clear colour behind a scene without a camera; the sky is the theme's.
inline constexpr float kSkyColor[3] = {0.55f, 0.78f, 0.95f};

class SceneRenderer {
 public:
  SceneRenderer() = default;
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  bool init(std::string& error);
  // Draws the runtime's world through its main camera into `viewport`; with no main camera
  // only the sky. With `resolution` below 1 the picture is drawn that much smaller (in each
  // direction) off screen and stretched to fill the viewport: a software rasteriser shades a
  // quarter of the pixels at one half.
  void draw(Runtime& rt, const Viewport& viewport, float resolution = 1.0f);
  const SceneBatches& batches() const { return batches_; }
  // Milliseconds the last draw() spent gathering the scene (CPU work, no OpenGL).
  float lastGatherMs() const { return gatherMs_; }

 private:
  struct PrimitiveMesh {
    GLuint vao = 0, vertices = 0, indices = 0;
    GLsizei indexCount = 0;
  };
  struct MeshUniforms {
    GLint viewProj = -1, toLight = -1, sun = -1, skyLight = -1, groundLight = -1, fog = -1, fogRange = -1,
          eye = -1;
    static MeshUniforms of(const GlProgram& program);
  };
  enum class Shapes { All, Blocks, AllButBlocks };
  void uploadMesh(PrimitiveMesh& mesh, Primitive shape);
  void uploadSkyGrid();
  void uploadInstances();
  void reserveInstances(std::size_t bytes);
  void drawScene(Runtime& rt, const Viewport& viewport);
  void drawView(const CameraView& view, const Viewport& viewport, bool shadowed);
  void setLighting(const GlProgram& program, const MeshUniforms& u, const CameraView& view);
  void drawLit(const CameraView& view, bool seeThrough);
  void drawShadows(const CameraView& view);
  glm::vec3 shadowTint() const;
  void drawBatches(bool seeThrough, bool castersOnly, Shapes shapes);
  void drawSky(const CameraView& view);
  void drawSparks(const glm::mat4& viewProjection, const glm::vec3& right, const glm::vec3& up);

  SceneBatches batches_;
  GlProgram meshProgram_;
  GlProgram windowsProgram_;  // the plain one with the towers' lit windows
  GlProgram shadowProgram_;
  GlProgram skyProgram_;
  GlProgram sparkProgram_;
  MeshUniforms mesh_, windows_, shadow_;
  GLint shadowTint_ = -1;
  GLint skyInverse_ = -1, skyZenith_ = -1, skyHorizon_ = -1, skyEye_ = -1, skyBottom_ = -1;
  GLint sparkViewProj_ = -1, sparkRight_ = -1, sparkUp_ = -1;
  std::array<PrimitiveMesh, static_cast<std::size_t>(Primitive::Count)> meshes_{};
  std::array<std::size_t, SceneBatches::kBatches> offsets_{};
  GLuint sparkVao_ = 0, sparkQuad_ = 0, skyVao_ = 0, skyGrid_ = 0;
  GLsizei skyVertices_ = 0;
  GLuint instances_ = 0;  // shared by meshes and sparks, rewritten each frame
  std::size_t instanceCapacity_ = 0;
  std::size_t sparksAt_ = 0;  // byte offset of this frame's sparks in instances_
  // The smaller picture (resolution below 1): a colour and a depth buffer of this size.
  GLuint smallFramebuffer_ = 0, smallColor_ = 0, smallDepth_ = 0;
  int smallWidth_ = 0, smallHeight_ = 0;
  void useSmallPicture(int width, int height);
  float gatherMs_ = 0;
};

}  // namespace axle
