// Draws a ScreenFlash (hit_feedback.h) over the 3D picture and under the UI: a hit reddens
// the canvas edges, fading towards the middle, so the car stays clear; a crash washes over
// the whole canvas. Four gradient quads at most.
#pragma once

#include "render/canvas_layout.h"
#include "render/hit_feedback.h"

struct ImDrawList;

namespace axle {

// Share of the canvas' shorter side the edge flash reaches in from each edge.
inline constexpr float kFlashEdgeShare = 0.22f;

void drawFlash(ImDrawList& list, const ScreenFlash& flash, const CanvasLayout& layout);

}  // namespace axle
