#include "engine/sdk/local_ad_network.h"

#include <array>
#include <mutex>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/sdk/ad_settings.h"
#include "platform/component.h"
#include "platform/runtime.h"

namespace axle {

namespace {

// A name's position is the value of its enumerator: parseName casts the index to the enum and
// record() indexes by the enum, so both tables must keep the order of their enums.
constexpr std::array<std::string_view, 4> kRewardedNames{"complete", "close", "fail", "nofill"};
constexpr std::array<std::string_view, 3> kInterstitialNames{"fill", "nofill", "fail"};

// Matches the exact word, case included; nullopt when no name fits.
template <class Enum, std::size_t N>
std::optional<Enum> parseName(const std::array<std::string_view, N>& names, std::string_view word) {
  for (std::size_t i = 0; i < N; ++i)
    if (names[i] == word) return static_cast<Enum>(i);
  return std::nullopt;
}

template <std::size_t N>
std::string joined(const std::array<std::string_view, N>& names) {
  std::string out;
  for (std::string_view n : names) {
    if (!out.empty()) out += '|';
    out += n;
  }
  return out;
}

// Runs of blanks give no empty words: "  rewarded   fail " gives two. The results are views into
// `text` and are valid only as long as it is.
std::vector<std::string_view> words(std::string_view text) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    const std::size_t start = i;
    while (i < text.size() && text[i] != ' ' && text[i] != '\t') ++i;
    if (i > start) out.push_back(text.substr(start, i - start));
  }
  return out;
}

const char* formatName(AdFormat f) { return f == AdFormat::Rewarded ? "rewarded" : "interstitial"; }

}  // namespace

std::optional<AdMode> AdMode::parse(std::string_view name) {
  using R = RewardedOutcome;
  using I = InterstitialOutcome;
  // The presets differ in where things go wrong. With "fail" an ad still loads and is refused only
  // when shown, and the banner still fills; "close" changes the rewarded ad alone, so
  // interstitials behave as with "fill".
  if (name == "fill") return AdMode{R::Complete, I::Fill, true};
  if (name == "nofill") return AdMode{R::NoFill, I::NoFill, false};
  if (name == "fail") return AdMode{R::Fail, I::Fail, true};
  if (name == "close") return AdMode{R::Close, I::Fill, true};
  return std::nullopt;
}

// Everything below runs with `mutex` held. Callbacks are only ever posted, never called here,
// so a handler may call straight back into the network.
struct LocalAdNetwork::Core : std::enable_shared_from_this<Core> {
  // Owner of the network's delayed calls; no scene holds it.
  class Clock final : public Component {
    AXLE_COMPONENT(LocalAdClock)
  };

  // One slot per full-screen format, so a format has a single unit loading or ready at a time.
  // `loading` and `ready` are never both set.
  struct Slot {
    AdCallbacks callbacks;
    std::string unit;
    bool loading = false;
    bool ready = false;
    // Counts the load requests, those refused or ignored included.
    int loads = 0;
    // Goes up with each load that starts; a finishLoad holding an older number is out of date.
    std::uint64_t generation = 0;
  };
  struct Banner {
    // Kept for good and called for each banner that loads, unlike initHandlers, which are used
    // once.
    std::vector<std::function<void(const std::string&)>> handlers;
    std::string unit;
    BannerPosition position = BannerPosition::BottomCenter;
    Color background{};
    bool created = false;
    bool loaded = false;
    bool visible = false;
    std::uint64_t generation = 0;
  };
  struct Showing {
    ShowingAd ad;
    // Index of this ad's entry in `shown`, whose result is rewritten when the ad closes.
    std::size_t record = 0;
    bool onScreen = false;  // shownAt is known
  };
  struct Shown {
    AdFormat format;
    std::string unit;
    // Points at a string literal, so there is nothing to own or free.
    const char* result;
  };

  Core(Runtime& runtime, AdMode m, LocalAdTiming t) : rt(runtime), mode(m), timing(t) {}

  Runtime& rt;
  Clock clock;
  mutable std::mutex mutex;
  AdMode mode;
  LocalAdTiming timing;
  std::string sdkKey;
  bool initialized = false;
  bool initializeRefused = false;
  std::vector<std::function<void()>> initHandlers;
  Slot interstitial;
  Slot rewarded;
  Banner banner;
  std::optional<Showing> showing;
  // Raised before use, so ids begin at 1 and 0 is left to mean "whichever ad is up" in close().
  std::uint64_t lastShowId = 0;
  std::vector<Shown> shown;

  Slot& slot(AdFormat f) { return f == AdFormat::Rewarded ? rewarded : interstitial; }
  const Slot& slot(AdFormat f) const { return f == AdFormat::Rewarded ? rewarded : interstitial; }
  // Filling and displaying are judged apart: an outcome of Fail counts as filled here and is
  // caught by displayFails() in show().
  bool fills(AdFormat f) const {
    return f == AdFormat::Rewarded ? mode.rewarded != RewardedOutcome::NoFill
                                   : mode.interstitial != InterstitialOutcome::NoFill;
  }
  bool displayFails(AdFormat f) const {
    return f == AdFormat::Rewarded ? mode.rewarded == RewardedOutcome::Fail
                                   : mode.interstitial == InterstitialOutcome::Fail;
  }

  // The task holds copies of the callback and its arguments, so replacing the callbacks or the
  // unit later does not affect what is already posted. decay_t leaves Args to be deduced from the
  // callback alone and turns a const std::string& parameter into a value. An empty callback is
  // skipped.
  template <class... Args>
  void post(const std::function<void(Args...)>& callback, std::decay_t<Args>... args) {
    if (callback) rt.postToMainThread([callback, args...] { callback(args...); });
  }

  // Runs `action` (with the mutex held) after `delay` seconds of engine time. The delayed call
  // is scheduled from the main thread, where engine time may be read.
  void after(float delay, std::function<void(Core&)> action) {
    if (delay <= 0) {
      action(*this);
      return;
    }
    rt.postToMainThread([self = shared_from_this(), delay, action] {
      self->rt.invokeLaterUnscaled(
          self->clock,
          [self, action] {
            std::lock_guard lock(self->mutex);
            action(*self);
          },
          delay);
    });
  }

  void load(AdFormat format, std::string unit) {
    Slot& s = slot(format);
    ++s.loads;
    if (!initialized) return post(s.callbacks.loadFailed, unit, kErrorNotInitialized);
    // A repeated request for the same unit posts nothing: the load in flight will answer, or
    // isReady already does. A different unit replaces the one in the slot.
    if (s.unit == unit && (s.loading || s.ready)) return;  // one load in flight per unit
    s.unit = std::move(unit);
    s.loading = true;
    s.ready = false;
    // If unit A starts as generation 1 and B then replaces it as 2, the delayed finishLoad for 1
    // finds 2 in the slot and returns, so A's timer cannot complete B early.
    const std::uint64_t generation = ++s.generation;
    after(timing.loadLatency, [format, generation](Core& c) { c.finishLoad(format, generation); });
  }

  void finishLoad(AdFormat format, std::uint64_t generation) {
    Slot& s = slot(format);
    if (s.generation != generation || !s.loading) return;
    s.loading = false;
    // Fill is decided when the load ends, not when it starts, so a mode changed during the wait
    // counts.
    if (!fills(format)) return post(s.callbacks.loadFailed, s.unit, kErrorNoFill);
    s.ready = true;
    post(s.callbacks.loaded, s.unit);
  }

  // An ad already loaded stops filling: tell the placement, whose retries then take over.
  void withdraw(AdFormat format) {
    Slot& s = slot(format);
    // A load still in flight needs no withdrawal, as finishLoad will meet the new mode itself.
    if (!s.ready) return;
    s.ready = false;
    post(s.callbacks.loadFailed, s.unit, kErrorNoFill);
  }

  bool ready(AdFormat format, std::string_view unit) const {
    const Slot& s = slot(format);
    // An ad loaded for another unit does not count as ready.
    return s.ready && s.unit == unit;
  }

  void show(AdFormat format, std::string unit) {
    Slot& s = slot(format);
    auto fail = [&](int code) {
      shown.push_back({format, unit, "display_failed"});
      post(s.callbacks.displayFailed, unit, code);
    };
    if (!initialized) return fail(kErrorNotInitialized);
    if (showing) return fail(kErrorAlreadyShowing);
    if (!ready(format, unit)) return fail(kErrorNotReady);
    s.ready = false;  // an ad is shown once
    if (displayFails(format)) return fail(kErrorDisplayFailed);
    const std::uint64_t id = ++lastShowId;
    showing = Showing{{format, unit, id, 0.0f, timing.adSeconds}, shown.size()};
    shown.push_back({format, unit, "showing"});
    post(s.callbacks.displayed, unit);
    // Engine time may only be read on the main thread.
    rt.postToMainThread([self = shared_from_this(), id] {
      std::lock_guard lock(self->mutex);
      if (!self->showing || self->showing->ad.id != id) return;
      self->showing->ad.shownAt = self->rt.unscaledTime();
      self->showing->onScreen = true;
    });
    if (timing.autoClose) after(timing.adSeconds, [id](Core& c) { c.close(id, true); });
  }

  // Closes the ad on screen (id 0: whichever it is).
  void close(std::uint64_t id, bool completed) {
    if (!showing || (id != 0 && showing->ad.id != id)) return;
    // Copied first, because reset() destroys the original and the format, unit and record index
    // are still needed.
    const Showing done = *showing;
    showing.reset();
    const Slot& s = slot(done.ad.format);
    // A reward needs all three: a rewarded ad, watched to the end, with the mode at Complete when
    // it closes. In mode Close an ad watched through is recorded as "closed" and only `hidden` is
    // posted.
    const bool grant =
        done.ad.format == AdFormat::Rewarded && completed && mode.rewarded == RewardedOutcome::Complete;
    shown[done.record].result = grant ? "rewarded" : "closed";
    // The reward is posted ahead of `hidden`.
    if (grant) post(s.callbacks.rewardReceived, done.ad.unit);
    post(s.callbacks.hidden, done.ad.unit);
  }

  void createBanner(std::string unit, BannerPosition position) {
    if (!initialized) return;
    banner.unit = std::move(unit);
    banner.position = position;
    banner.created = true;
    banner.loaded = false;
    const std::uint64_t generation = ++banner.generation;
    // Unlike full-screen ads, a banner looks at the mode when it is created. Without fill it stays
    // created but not loaded, and no handler hears of it.
    if (mode.bannerFill)
      after(timing.loadLatency, [generation](Core& c) {
        // Another createBanner() has replaced this one during the wait, and its own timer will
        // announce it.
        if (c.banner.generation != generation) return;
        c.banner.loaded = true;
        for (const auto& h : c.banner.handlers) c.post(h, c.banner.unit);
      });
  }

  // Guards the banner setters: a call that names another unit, or comes before a banner exists,
  // changes nothing.
  bool isBanner(std::string_view unit) const { return banner.created && banner.unit == unit; }

  nlohmann::ordered_json record() const {
    nlohmann::ordered_json shownList = nlohmann::ordered_json::array();
    for (const Shown& s : shown)
      shownList.push_back({{"format", formatName(s.format)}, {"unit", s.unit}, {"result", s.result}});
    return {
        {"initialized", initialized},
        {"initialize_refused", initializeRefused},
        {"mode",
         {{"rewarded", kRewardedNames[static_cast<std::size_t>(mode.rewarded)]},
          {"interstitial", kInterstitialNames[static_cast<std::size_t>(mode.interstitial)]}}},
        {"banner",
         {{"unit", banner.unit},
          {"position", banner.position == BannerPosition::TopCenter ? "top_center" : "bottom_center"},
          {"background",
           {banner.background.r, banner.background.g, banner.background.b, banner.background.a}},
          {"created", banner.created},
          {"loaded", banner.loaded},
          {"visible", banner.visible}}},
        {"loads", {{"interstitial", interstitial.loads}, {"rewarded", rewarded.loads}}},
        {"shown", std::move(shownList)},
    };
  }
};

// The Core has to be owned by a shared_ptr, since after() and show() call shared_from_this(),
// which throws otherwise.
LocalAdNetwork::LocalAdNetwork(Runtime& rt, AdMode mode, LocalAdTiming timing)
    : core_(std::make_shared<Core>(rt, mode, timing)) {}

LocalAdNetwork::~LocalAdNetwork() = default;

AdConfig LocalAdNetwork::developmentConfig() {
  // Padded with the hexadecimal digit for the current length modulo 16, starting from length 27
  // with 'b', until it has the 86 characters that isSdkKey() asks for. The key is the same on
  // every run, and the unit ids pass isAdUnitId() with their 16 digits.
  std::string key = "axle-local-development-key_";
  while (key.size() < 86) key += "0123456789abcdef"[key.size() % 16];
  return {key, "0000000000000001", "0000000000000002", "0000000000000003"};
}

bool LocalAdNetwork::scriptCommand(std::string_view args, std::string& error) {
  const auto w = words(args);
  std::lock_guard lock(core_->mutex);
  if (w.size() == 2 && w[0] == "rewarded") {
    if (auto o = parseName<RewardedOutcome>(kRewardedNames, w[1])) {
      core_->mode.rewarded = *o;
      // Only a change to nofill touches an ad already loaded. Other outcomes take effect at the
      // next load, show or close.
      if (*o == RewardedOutcome::NoFill) core_->withdraw(AdFormat::Rewarded);
      return true;
    }
    error = "ads rewarded: expected " + joined(kRewardedNames) + ", got \"" + std::string(w[1]) + '"';
    return false;
  }
  if (w.size() == 2 && w[0] == "interstitial") {
    if (auto o = parseName<InterstitialOutcome>(kInterstitialNames, w[1])) {
      core_->mode.interstitial = *o;
      if (*o == InterstitialOutcome::NoFill) core_->withdraw(AdFormat::Interstitial);
      return true;
    }
    error = "ads interstitial: expected " + joined(kInterstitialNames) + ", got \"" + std::string(w[1]) + '"';
    return false;
  }
  // The player closed the full-screen ad on the overlay (a recorded play replays it).
  if (w.size() == 2 && w[0] == "close" && (w[1] == "completed" || w[1] == "skipped")) {
    // True even when no ad is up, in which case close() does nothing.
    core_->close(0, w[1] == "completed");
    return true;
  }
  // Reached by an unknown first word, a wrong number of words, or "close" followed by anything but
  // its two words.
  error = "ads: expected \"rewarded " + joined(kRewardedNames) + "\" or \"interstitial " +
          joined(kInterstitialNames) + "\" or \"close completed|skipped\"";
  return false;
}

std::optional<ShowingAd> LocalAdNetwork::showing() const {
  std::lock_guard lock(core_->mutex);
  // Between show() and the posted task shownAt is still the placeholder 0, so the ad is not
  // reported until the real time is in.
  if (!core_->showing || !core_->showing->onScreen) return std::nullopt;
  return core_->showing->ad;
}

bool LocalAdNetwork::fullScreenAdUp() const {
  std::lock_guard lock(core_->mutex);
  return core_->showing && core_->showing->onScreen;
}

void LocalAdNetwork::closeShowing(bool completed) {
  std::lock_guard lock(core_->mutex);
  core_->close(0, completed);
}

bool LocalAdNetwork::bannerVisible() const {
  std::lock_guard lock(core_->mutex);
  // The flags are independent: showBanner() may come before the load ends, and the banner then
  // turns visible once it has loaded.
  return core_->banner.created && core_->banner.loaded && core_->banner.visible;
}

nlohmann::ordered_json LocalAdNetwork::record() const {
  std::lock_guard lock(core_->mutex);
  return core_->record();
}

void LocalAdNetwork::setSdkKey(std::string_view key) {
  std::lock_guard lock(core_->mutex);
  // Kept without a check; its form is tested in initialize().
  core_->sdkKey = key;
}

bool LocalAdNetwork::isInitialized() const {
  std::lock_guard lock(core_->mutex);
  return core_->initialized;
}

void LocalAdNetwork::initialize() {
  std::lock_guard lock(core_->mutex);
  Core& c = *core_;
  if (c.initialized) return;
  // No handler is told of a refusal. The handlers stay queued, so a later call with a well-formed
  // key still reaches them.
  if (!AdSettings::isSdkKey(c.sdkKey)) {
    c.initializeRefused = true;
    return;
  }
  c.initialized = true;
  // The handlers are only queued here, so one that calls onInitialized() runs after this loop and
  // cannot change the list under it.
  for (const auto& h : c.initHandlers) c.post(h);
  c.initHandlers.clear();
}

void LocalAdNetwork::onInitialized(std::function<void()> handler) {
  std::lock_guard lock(core_->mutex);
  // Initialisation happens once; a late subscriber hears of it at once and is not kept.
  if (core_->initialized) {
    core_->post(handler);
  } else {
    core_->initHandlers.push_back(std::move(handler));
  }
}

void LocalAdNetwork::setInterstitialCallbacks(AdCallbacks callbacks) {
  std::lock_guard lock(core_->mutex);
  // Applies to what is posted from now on; callbacks already queued run as they were.
  core_->interstitial.callbacks = std::move(callbacks);
}

void LocalAdNetwork::loadInterstitial(std::string_view unit) {
  std::lock_guard lock(core_->mutex);
  // The unit is copied into a string because it is kept in the slot and used after the caller's
  // view may be gone.
  core_->load(AdFormat::Interstitial, std::string(unit));
}

bool LocalAdNetwork::isInterstitialReady(std::string_view unit) const {
  std::lock_guard lock(core_->mutex);
  return core_->ready(AdFormat::Interstitial, unit);
}

void LocalAdNetwork::showInterstitial(std::string_view unit) {
  std::lock_guard lock(core_->mutex);
  core_->show(AdFormat::Interstitial, std::string(unit));
}

void LocalAdNetwork::setRewardedCallbacks(AdCallbacks callbacks) {
  std::lock_guard lock(core_->mutex);
  core_->rewarded.callbacks = std::move(callbacks);
}

void LocalAdNetwork::loadRewarded(std::string_view unit) {
  std::lock_guard lock(core_->mutex);
  core_->load(AdFormat::Rewarded, std::string(unit));
}

bool LocalAdNetwork::isRewardedReady(std::string_view unit) const {
  std::lock_guard lock(core_->mutex);
  return core_->ready(AdFormat::Rewarded, unit);
}

void LocalAdNetwork::showRewarded(std::string_view unit) {
  std::lock_guard lock(core_->mutex);
  core_->show(AdFormat::Rewarded, std::string(unit));
}

void LocalAdNetwork::onBannerLoaded(std::function<void(const std::string& unit)> handler) {
  std::lock_guard lock(core_->mutex);
  // A banner that has loaded already is not announced to a handler added now; it hears of the next
  // one.
  core_->banner.handlers.push_back(std::move(handler));
}

void LocalAdNetwork::createBanner(std::string_view unit, BannerPosition position) {
  std::lock_guard lock(core_->mutex);
  core_->createBanner(std::string(unit), position);
}

void LocalAdNetwork::setBannerBackground(std::string_view unit, Color color) {
  std::lock_guard lock(core_->mutex);
  if (core_->isBanner(unit)) core_->banner.background = color;
}

void LocalAdNetwork::showBanner(std::string_view unit) {
  std::lock_guard lock(core_->mutex);
  if (core_->isBanner(unit)) core_->banner.visible = true;
}

void LocalAdNetwork::hideBanner(std::string_view unit) {
  std::lock_guard lock(core_->mutex);
  // Only the flag changes. The banner stays loaded, so showBanner() brings it back without another
  // load.
  if (core_->isBanner(unit)) core_->banner.visible = false;
}

}  // namespace axle
