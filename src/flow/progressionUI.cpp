#include "flow/progressionUI.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/runtime.h"
#include "platform/scene_object.h"
#include "platform/ui_image.h"
#include "platform/ui_text.h"

namespace axle {

namespace {
constexpr float kFull = 1.0f;
constexpr float kLevelStep = 0.1f;  // what one completed level adds
constexpr float kAnimStep = 0.01f;
constexpr int kAnimSteps = 10;
constexpr float kAnimWait = 0.1f;

template <class T>
T* componentOfChild(const SceneObject& o, std::size_t index) {
  const SceneObject* c = o.child(index);
  return c ? c->getComponent<T>() : nullptr;
}
// The text for a fraction: the percentage rounded to a whole number (not cut), then "%".
// Ten steps of 0.01 from 0 reach 0.09999999, which reads "10%".
std::string percent(float fraction) {
  const float hundredths = fraction * 100.0f;
  return std::to_string(std::llround(static_cast<double>(hundredths))) + "%";
}
}  // namespace

void progressionUI::creation() {
  reserveRoutines(1);  // the animation starts as the race is won: its room is made now
  Loadprogression();
  if (levelLoader.progression < kFull) {
    show(levelLoader.progression);
  } else {
    setShown(false);
    stop = true;
  }
}

void progressionUI::updateprogress() {
  if (stop) return;
  setShown(true);
  Loadprogression();
  tempprog = levelLoader.progression;
  // The routine runs up to its first wait inside this call, so tempprog must be set before it;
  // from 0.3 the meter shows 0.31 at once.
  startRoutine(progressrate());
  stop = true;
}

void progressionUI::saveprogress() {
  Loadprogression();
  // The load just before makes the tenth add to the newest stored value, not to a copy left from
  // creation.
  levelLoader.progression += kLevelStep;
  Saveprogression();
}

// Previews the level's tenth in ten visible steps; the store moves on only in saveprogress.
Routine progressionUI::progressrate() {
  for (int step = 0; step < kAnimSteps; ++step) {
    tempprog += kAnimStep;
    show(tempprog);
    co_await seconds(kAnimWait);
  }
}

void progressionUI::show(float fraction) {
  // Only the fill is clamped: a fraction of 1.05 draws a full bar while the text reads "105%".
  if (UiImage* bar = barImage()) bar->fill = std::clamp(fraction, 0.0f, 1.0f);
  if (UiText* text = label()) text->text = percent(fraction);
}

void progressionUI::setShown(bool shown) {
  if (UiImage* frame = frameImage()) frame->setEnabled(shown);
  if (UiImage* bar = barImage()) bar->setEnabled(shown);
  if (UiText* text = label()) text->setEnabled(shown);
}

UiImage* progressionUI::frameImage() const { return object().getComponent<UiImage>(); }
UiImage* progressionUI::barImage() const { return componentOfChild<UiImage>(object(), 0); }
UiText* progressionUI::label() const { return componentOfChild<UiText>(object(), 1); }

void progressionUI::Loadprogression() {
  loadStored(rt().settings(), keys::progression, levelLoader.progression);
}
void progressionUI::Saveprogression() {
  saveStored(rt().settings(), keys::progression, levelLoader.progression);
}

}  // namespace axle
