// The browser build's float <-> text conversions (web/include/charconv) against what the
// desktop's C++ library writes and reads: the settings store and the analytics file depend on
// floats that read back bit for bit and look the same on both. Run by scripts/test-web.sh
// under node; prints one line per failure and exits 1 on any.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <system_error>

namespace {

int failures = 0;

void check(bool good, const std::string& what) {
  if (good) return;
  std::printf("not ok - %s\n", what.c_str());
  ++failures;
}

template <class T>
std::string written(T value) {
  char buffer[64];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return ec == std::errc{} ? std::string(buffer, end) : "(error)";
}

template <class T>
void writes(T value, const char* expected) {
  const std::string text = written(value);
  check(text == expected, "to_chars(" + std::to_string(value) + ") wrote " + text + ", expected " + expected);
  T back{};
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), back);
  check(
      ec == std::errc{} && ptr == text.data() + text.size() && std::memcmp(&back, &value, sizeof value) == 0,
      "from_chars(" + text + ") did not read back the value written");
}

struct Parse {
  const char* text;
  std::size_t consumed;  // 0: invalid
  double value;
};

}  // namespace

int main() {
  // What GCC 12's libstdc++ writes for these (shortest form, plain or exponent).
  const std::pair<float, const char*> floats[] = {
      {0x0p+0f, "0"},
      {-0x0p+0f, "-0"},
      {0x1p+0f, "1"},
      {0x1.9p+6f, "100"},
      {0x1.99999ap-4f, "0.1"},
      {0x1p-1f, "0.5"},
      {0x1.5af1d8p+66f, "1e+20"},
      {0x1.421f6p-23f, "1.5e-07"},
      {0x1.e240cap+16f, "123456.79"},
      {0x1.fffffep+127f, "3.4028235e+38"},
      {0x1p-149f, "1e-45"},
      {0x1.2d687p+20f, "1234567"},
      {0x1.78c29cp+23f, "12345678"},
      {0x1.0624dep-10f, "0.001"},
      {0x1.4f8b58p-17f, "1e-05"},
      {0x1.312dp+21f, "2500000"},
      {0x1p+24f, "16777216"},
      {0x1.99999ap-3f, "0.2"},
  };
  for (const auto& [value, text] : floats) writes(value, text);
  const std::pair<double, const char*> doubles[] = {
      {0x1.999999999999ap-4, "0.1"},     {0x1.249ad2594c37dp+332, "1e+100"},
      {0x1.edd2f1a9fbe77p+6, "123.456"}, {0x0.0000000000001p-1022, "5e-324"},
      {0x1.b1ae4d6e2ef5p+69, "1e+21"},   {0x1.3333333333333p-2, "0.3"},
  };
  for (const auto& [value, text] : doubles) writes(value, text);

  // Every float written reads back to itself, in no more characters than %.9g takes.
  std::mt19937 random(7);
  for (int i = 0; i < 200000; ++i) {
    const std::uint32_t bits = random();
    float value;
    std::memcpy(&value, &bits, sizeof value);
    if (!std::isfinite(value)) continue;
    const std::string text = written(value);
    float back = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), back);
    char longest[32];
    std::snprintf(longest, sizeof longest, "%.9g", static_cast<double>(value));
    check(ec == std::errc{} && ptr == text.data() + text.size() &&
              std::memcmp(&back, &value, sizeof value) == 0 && text.size() <= std::strlen(longest) + 1,
          "the float " + std::string(longest) + " wrote " + text);
    if (failures > 10) break;
  }

  // The general format's grammar: what is read, and where reading stops.
  const Parse parses[] = {
      {"1.5", 3, 1.5}, {"-2e3", 4, -2000},   {".5", 2, 0.5},
      {"5.", 2, 5},    {"1e", 1, 1},         {"1e+", 1, 1},
      {"7x", 1, 7},    {"inf", 3, INFINITY}, {"-infinity", 9, -INFINITY},
      {"+1", 0, 0},    {" 1", 0, 0},         {"", 0, 0},
      {".", 0, 0},     {"-", 0, 0},          {"e5", 0, 0},
      {"0x10", 1, 0},
  };
  for (const auto& p : parses) {
    double value = -123;
    const auto [ptr, ec] = std::from_chars(p.text, p.text + std::strlen(p.text), value);
    if (p.consumed == 0) {
      check(ec == std::errc::invalid_argument && ptr == p.text && value == -123,
            std::string("from_chars(\"") + p.text + "\") should be refused");
    } else {
      check(ec == std::errc{} && static_cast<std::size_t>(ptr - p.text) == p.consumed && value == p.value,
            std::string("from_chars(\"") + p.text + "\") read wrong");
    }
  }
  double nan = 0;
  const char* nanText = "nan(1)";
  check(std::from_chars(nanText, nanText + 6, nan).ptr == nanText + 6 && std::isnan(nan), "nan(1) is a NaN");
  double big = 7;
  const char* bigText = "1e400";
  check(std::from_chars(bigText, bigText + 5, big).ec == std::errc::result_out_of_range && big == 7,
        "1e400 is out of range and leaves the value");
  float bigFloat = 7;
  const char* bigFloatText = "1e39";
  check(std::from_chars(bigFloatText, bigFloatText + 4, bigFloat).ec == std::errc::result_out_of_range &&
            bigFloat == 7,
        "1e39 is out of range for a float");

  if (failures == 0) std::printf("ok - float conversions as on the desktop\n");
  return failures == 0 ? 0 : 1;
}
