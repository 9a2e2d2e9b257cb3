// The balance plot: win rate as bars, mean margin as a line, by level.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "app/balance_report.h"

namespace axle {

namespace {

constexpr int kWidth = 900, kHeight = 420;
constexpr double kLeft = 60, kRight = 60, kTop = 40, kBottom = 50;

void text(cairo_t* cr, double x, double y, const std::string& s, double align = 0) {
  cairo_text_extents_t e;
  cairo_text_extents(cr, s.c_str(), &e);
  cairo_move_to(cr, x - e.width * align, y);
  cairo_show_text(cr, s.c_str());
}

}  // namespace

bool writeReportPlot(const std::vector<LevelSummary>& levels, const std::filesystem::path& file,
                     std::string& error) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, 12);

  const double w = kWidth - kLeft - kRight, h = kHeight - kTop - kBottom;
  const double n = std::max<double>(1, static_cast<double>(levels.size()));
  float most = 1;
  for (const LevelSummary& l : levels) most = std::max(most, std::fabs(l.meanMargin));
  const double span = std::ceil(most / 10) * 10;  // margin axis: -span .. span
  const auto xOf = [&](std::size_t k) { return kLeft + w * (static_cast<double>(k) + 0.5) / n; };
  const auto yRate = [&](double rate) { return kTop + h * (1 - rate); };
  const auto yMargin = [&](double m) { return kTop + h * (0.5 - m / (2 * span)); };

  // Win-rate bars (left axis, 0..100 %).
  cairo_set_source_rgb(cr, 0.45, 0.7, 0.95);
  for (std::size_t k = 0; k < levels.size(); ++k) {
    const double rate = levels[k].runs ? static_cast<double>(levels[k].wins) / levels[k].runs : 0;
    cairo_rectangle(cr, xOf(k) - 0.4 * w / n, yRate(rate), 0.8 * w / n, yRate(0) - yRate(rate));
  }
  cairo_fill(cr);
  // Zero margin, then the margin line (right axis, metres).
  cairo_set_source_rgb(cr, 0.6, 0.6, 0.6);
  cairo_set_line_width(cr, 1);
  cairo_move_to(cr, kLeft, yMargin(0));
  cairo_line_to(cr, kLeft + w, yMargin(0));
  cairo_stroke(cr);
  cairo_set_source_rgb(cr, 0.85, 0.25, 0.1);
  cairo_set_line_width(cr, 2);
  for (std::size_t k = 0; k < levels.size(); ++k) {
    if (k == 0)
      cairo_move_to(cr, xOf(k), yMargin(levels[k].meanMargin));
    else
      cairo_line_to(cr, xOf(k), yMargin(levels[k].meanMargin));
  }
  cairo_stroke(cr);
  // Frame and labels.
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_set_line_width(cr, 1);
  cairo_rectangle(cr, kLeft, kTop, w, h);
  cairo_stroke(cr);
  text(cr, kLeft, 24, "Win rate (bars, left) and mean margin over the opponent (line, right) by level");
  for (int p = 0; p <= 100; p += 25) text(cr, kLeft - 6, yRate(p / 100.0) + 4, std::to_string(p) + "%", 1);
  for (int m = -1; m <= 1; ++m)
    text(cr, kLeft + w + 6, yMargin(m * span) + 4, std::to_string(static_cast<int>(m * span)) + " m");
  for (std::size_t k = 0; k < levels.size(); ++k)
    if (k % 5 == 0 || k + 1 == levels.size())
      text(cr, xOf(k), kTop + h + 16, std::to_string(levels[k].level + 1), 0.5);
  text(cr, kLeft + w / 2, kHeight - 12, "level", 0.5);

  cairo_destroy(cr);
  const cairo_status_t status = cairo_surface_write_to_png(surface, file.string().c_str());
  cairo_surface_destroy(surface);
  if (status == CAIRO_STATUS_SUCCESS) return true;
  error = file.string() + ": cannot write the plot: " + cairo_status_to_string(status);
  return false;
}

}  // namespace axle
