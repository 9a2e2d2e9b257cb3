// settings.json: what the store reads back, and what it agrees to store, must survive a
// round trip unchanged. The input is a file's text; it is also tried as a key.
#include <cstdint>

#include "engine/store/file_settings_store.h"
#include "engine/store/settings_file.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace axle;
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  SettingsValues values;
  std::string why;
  if (decodeSettings(text, values, why)) {
    const std::string written = encodeSettings(values);
    SettingsValues again;
    fuzz::require(decodeSettings(written, again, why), "what was read can be read again", why);
    fuzz::require(encodeSettings(again) == written, "a round trip changes nothing", written);
    fuzz::require(again.size() == values.size(), "no key is lost or merged", written);
  } else {
    fuzz::requireOneLine(why);
  }

  // Anything the store accepts as a key comes back as the same key.
  const std::string key(text);
  if (FileSettingsStore::acceptsKey(key, why)) {
    SettingsValues one{{key, 1}, {key + "x", 2.5f}};
    SettingsValues back;
    const std::string written = encodeSettings(one);
    fuzz::require(decodeSettings(written, back, why), "an accepted key can be read back", why);
    fuzz::require(back == one, "an accepted key reads back as itself", written);
  }
  return 0;
}
