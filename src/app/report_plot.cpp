// The balance plot: each skill's win rate as bars and mean margin as a line, by level.
#include <cairo.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <type_traits>

#include "app/balance_report.h"

namespace axle {

namespace {

// cairo is loaded when a plot is drawn rather than linked: linked, it and the dozen libraries
// it needs would be loaded at every start of the game, which never draws one.
struct Cairo {
  // decltype takes each type from cairo's header, so calls through these pointers are checked like
  // direct calls, yet naming a function this way does not make the program link to the library.
  decltype(&::cairo_create) create;
  decltype(&::cairo_destroy) destroy;
  decltype(&::cairo_fill) fill;
  decltype(&::cairo_image_surface_create) image_surface_create;
  decltype(&::cairo_line_to) line_to;
  decltype(&::cairo_move_to) move_to;
  decltype(&::cairo_paint) paint;
  decltype(&::cairo_rectangle) rectangle;
  decltype(&::cairo_select_font_face) select_font_face;
  decltype(&::cairo_set_font_size) set_font_size;
  decltype(&::cairo_set_line_width) set_line_width;
  decltype(&::cairo_set_source_rgb) set_source_rgb;
  decltype(&::cairo_show_text) show_text;
  decltype(&::cairo_status_to_string) status_to_string;
  decltype(&::cairo_stroke) stroke;
  decltype(&::cairo_surface_destroy) surface_destroy;
  decltype(&::cairo_surface_write_to_png) surface_write_to_png;
  decltype(&::cairo_text_extents) text_extents;
};

// nullptr with `error` set when the library or one of its functions is not there.
const Cairo* loadCairo(std::string& error) {
  // The table is filled once, by the initialiser of a function static, which C++ runs a single
  // time even if several threads arrive together. A failure is kept too: later calls give the same
  // message without trying again.
  static Cairo api;
  static std::string failure;
  static const bool loaded = [] {
    // The handle is not closed, because the pointers in `api` stay in use after this function
    // returns.
    void* library = ::dlopen("libcairo.so.2", RTLD_NOW | RTLD_LOCAL);
    auto load = [&](auto& fn, const char* name) {
      // Without the library the pointer becomes null, so the first load fails and the && chain
      // skips the rest.
      fn =
          library ? reinterpret_cast<std::remove_reference_t<decltype(fn)>>(::dlsym(library, name)) : nullptr;
      return fn != nullptr;
    };
    const bool ok =
        load(api.create, "cairo_create") && load(api.destroy, "cairo_destroy") &&
        load(api.fill, "cairo_fill") && load(api.image_surface_create, "cairo_image_surface_create") &&
        load(api.line_to, "cairo_line_to") && load(api.move_to, "cairo_move_to") &&
        load(api.paint, "cairo_paint") && load(api.rectangle, "cairo_rectangle") &&
        load(api.select_font_face, "cairo_select_font_face") &&
        load(api.set_font_size, "cairo_set_font_size") && load(api.set_line_width, "cairo_set_line_width") &&
        load(api.set_source_rgb, "cairo_set_source_rgb") && load(api.show_text, "cairo_show_text") &&
        load(api.status_to_string, "cairo_status_to_string") && load(api.stroke, "cairo_stroke") &&
        load(api.surface_destroy, "cairo_surface_destroy") &&
        load(api.surface_write_to_png, "cairo_surface_write_to_png") &&
        load(api.text_extents, "cairo_text_extents");
    // dlerror() describes the latest failure and clears it, so it is read straight after the
    // loads.
    const char* why = ::dlerror();
    if (!ok) failure = std::string("cannot draw the plot: ") + (why ? why : "cairo is missing a function");
    return ok;
  }();
  if (loaded) return &api;
  error = failure;
  return nullptr;
}

constexpr int kWidth = 1100, kHeight = 460;
constexpr double kLeft = 60, kRight = 60, kTop = 40, kBottom = 50;

void text(const Cairo& c, cairo_t* cr, double x, double y, const std::string& s, double align = 0) {
  cairo_text_extents_t e;
  c.text_extents(cr, s.c_str(), &e);
  c.move_to(cr, x - e.width * align, y);
  c.show_text(cr, s.c_str());
}

// The summaries of each skill in turn, in the order the skills first come.
std::vector<std::vector<const LevelSummary*>> bySkill(const std::vector<LevelSummary>& levels) {
  // names[k] and groups[k] belong to the same skill; a search that ends at names.size() means a
  // new one. The groups point into `levels`, which must outlive them.
  std::vector<std::string> names;
  std::vector<std::vector<const LevelSummary*>> groups;
  for (const LevelSummary& l : levels) {
    const auto k = static_cast<std::size_t>(std::find(names.begin(), names.end(), l.skill) - names.begin());
    if (k == names.size()) {
      names.push_back(l.skill);
      groups.emplace_back();
    }
    groups[k].push_back(&l);
  }
  return groups;
}

struct Rgb {
  double r, g, b;
};
// One colour per skill; the margin line is drawn darker than the bars.
constexpr Rgb kSkillColours[] = {{0.95, 0.55, 0.2}, {0.45, 0.7, 0.95}, {0.35, 0.75, 0.35}, {0.7, 0.45, 0.85}};

}  // namespace

// Paints from back to front: bars, the zero line, margin lines, then the frame and labels, so the
// later parts stay visible over the bars.
bool writeReportPlot(const std::vector<LevelSummary>& levels, const std::filesystem::path& file,
                     std::string& error) {
  const Cairo* api = loadCairo(error);
  if (!api) return false;
  const Cairo& c = *api;
  cairo_surface_t* surface = c.image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
  cairo_t* cr = c.create(surface);
  c.set_source_rgb(cr, 1, 1, 1);
  c.paint(cr);
  c.select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  c.set_font_size(cr, 12);

  const auto groups = bySkill(levels);
  std::size_t count = 0;
  // The skill with the most levels sets the number of slots.
  for (const auto& g : groups) count = std::max(count, g.size());
  const double w = kWidth - kLeft - kRight, h = kHeight - kTop - kBottom;
  // At least 1, so that an empty list does not divide by zero.
  const double n = std::max<double>(1, static_cast<double>(count));
  // The bars of a slot share 80 % of its width. With 10 levels and two skills, w is 980, a slot 98
  // and a bar 39.2 pixels wide.
  const double bar = 0.8 * w / n / static_cast<double>(std::max<std::size_t>(1, groups.size()));
  // Starting at 1 keeps the span at 10 or more, so yMargin has no zero divisor when all margins
  // are 0.
  float most = 1;
  for (const LevelSummary& l : levels) most = std::max(most, std::fabs(l.meanMargin));
  // Rounded up to a whole ten: a largest margin of 23.4 gives an axis from -30 to 30.
  const double span = std::ceil(most / 10) * 10;  // margin axis: -span .. span
  // The centre of slot k; with 10 levels, slot 0 is centred at 60 + 98 * 0.5 = 109.
  const auto xOf = [&](std::size_t k) { return kLeft + w * (static_cast<double>(k) + 0.5) / n; };
  // y grows downwards, so a rate of 1 lies at the top, 40, and a rate of 0 at the bottom, 410.
  const auto yRate = [&](double rate) { return kTop + h * (1 - rate); };
  // Zero lies halfway down, at 225. With a span of 30, a margin of 15 lies at 40 + 370 * 0.25 =
  // 132.5.
  const auto yMargin = [&](double m) { return kTop + h * (0.5 - m / (2 * span)); };
  const auto colour = [&](std::size_t g, double shade) {
    // The colours repeat from the fifth skill on.
    const Rgb& rgb = kSkillColours[g % std::size(kSkillColours)];
    c.set_source_rgb(cr, rgb.r * shade, rgb.g * shade, rgb.b * shade);
  };

  // Win-rate bars (left axis, 0..100 %), the skills side by side in each level's slot.
  for (std::size_t g = 0; g < groups.size(); ++g) {
    colour(g, 1);
    // Slots go by position in the skill's list, so the skills line up when their lists hold the
    // same levels in the same order.
    for (std::size_t k = 0; k < groups[g].size(); ++k) {
      const LevelSummary& l = *groups[g][k];
      // A level without runs gets a bar of no height instead of a division by zero.
      const double rate = l.runs ? static_cast<double>(l.wins) / l.runs : 0;
      // The bars start 0.4 of a slot left of its centre, half of the 80 % they share: 109 - 39.2 =
      // 69.8 for the first bar in the example above.
      const double x = xOf(k) - 0.4 * w / n + bar * static_cast<double>(g);
      c.rectangle(cr, x, yRate(rate), bar, yRate(0) - yRate(rate));
    }
    c.fill(cr);
  }
  // Zero margin, then each skill's margin line (right axis, metres).
  c.set_source_rgb(cr, 0.6, 0.6, 0.6);
  c.set_line_width(cr, 1);
  c.move_to(cr, kLeft, yMargin(0));
  c.line_to(cr, kLeft + w, yMargin(0));
  c.stroke(cr);
  c.set_line_width(cr, 2);
  for (std::size_t g = 0; g < groups.size(); ++g) {
    colour(g, 0.6);
    for (std::size_t k = 0; k < groups[g].size(); ++k) {
      if (k == 0)
        c.move_to(cr, xOf(k), yMargin(groups[g][k]->meanMargin));
      else
        c.line_to(cr, xOf(k), yMargin(groups[g][k]->meanMargin));
    }
    // Stroking also clears the path, so the next skill starts a line of its own.
    c.stroke(cr);
  }
  // Frame, labels and a key of the skills.
  c.set_source_rgb(cr, 0, 0, 0);
  c.set_line_width(cr, 1);
  c.rectangle(cr, kLeft, kTop, w, h);
  c.stroke(cr);
  text(c, cr, kLeft, 24, "Win rate (bars, left) and mean margin over the opponent (lines, right) by level");
  double keyX = kLeft + w;
  // The key is laid out from the right edge, last skill first, so it reads in skill order from the
  // left. The 26 is 16 from the square to its name and a gap of 10.
  for (std::size_t g = groups.size(); g-- > 0;) {
    const std::string name = groups[g].empty() ? "" : groups[g].front()->skill;
    cairo_text_extents_t e;
    c.text_extents(cr, name.c_str(), &e);
    keyX -= e.width + 26;
    colour(g, 1);
    c.rectangle(cr, keyX, 14, 12, 12);
    c.fill(cr);
    c.set_source_rgb(cr, 0, 0, 0);
    text(c, cr, keyX + 16, 24, name);
  }
  for (int p = 0; p <= 100; p += 25) text(c, cr, kLeft - 6, yRate(p / 100.0) + 4, std::to_string(p) + "%", 1);
  for (int m = -1; m <= 1; ++m)
    text(c, cr, kLeft + w + 6, yMargin(m * span) + 4, std::to_string(static_cast<int>(m * span)) + " m");
  // The first skill supplies the labels, at every fifth position and the last. Levels count from 0
  // but are shown from 1, so twelve levels in order are marked 1, 6, 11 and 12.
  if (!groups.empty())
    for (std::size_t k = 0; k < groups.front().size(); ++k)
      if (k % 5 == 0 || k + 1 == groups.front().size())
        text(c, cr, xOf(k), kTop + h + 16, std::to_string(groups.front()[k]->level + 1), 0.5);
  text(c, cr, kLeft + w / 2, kHeight - 12, "level", 0.5);

  // The surface has its own reference, so it outlives the context and can still be written.
  c.destroy(cr);
  const cairo_status_t status = c.surface_write_to_png(surface, file.string().c_str());
  c.surface_destroy(surface);
  if (status == CAIRO_STATUS_SUCCESS) return true;
  error = file.string() + ": cannot write the plot: " + c.status_to_string(status);
  return false;
}

}  // namespace axle
