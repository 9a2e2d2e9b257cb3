// Draws Dear ImGui's draw data with two small programs of our own: the text (the font atlas'
// coverage times the vertex colour) and the plain shapes (the vertex colour alone). A software
// rasteriser pays for every texture lookup, and the UI's panels cover much of the picture:
// shapes drawn under kPlainShapes() skip it. Needs a current OpenGL 3.3 (or ES 3.0) context
// from init() to destruction; init() after the fonts are added, before ImGui's first frame.
#pragma once

#include <epoxy/gl.h>
#include <imgui.h>

#include <string>

#include "render/gl_program.h"

namespace axle {

// The texture id under which shapes are drawn without a texture (ImDrawList::PushTextureID).
inline ImTextureID kPlainShapes() { return reinterpret_cast<ImTextureID>(~std::intptr_t{0}); }

class ImGuiDrawer {
 public:
  ImGuiDrawer() = default;
  ~ImGuiDrawer();
  ImGuiDrawer(const ImGuiDrawer&) = delete;
  ImGuiDrawer& operator=(const ImGuiDrawer&) = delete;

  // Builds the programs and the current context's font atlas texture.
  bool init(std::string& error);
  // Into the current framebuffer of this many pixels.
  void draw(const ImDrawData& data, int framebufferWidth, int framebufferHeight);

 private:
  GlProgram text_, plain_;
  GLint textProjection_ = -1, plainProjection_ = -1, textAtlas_ = -1;
  GLuint vao_ = 0, vertices_ = 0, indices_ = 0, atlas_ = 0;
};

}  // namespace axle
