/*
 * Compares a rendered RGBA8 image with a stored PNG and turns the outcome into a gtest assertion
 * result. matches_reference loads the reference, checks the sizes, has image_difference gather the
 * statistics and judges them against the tolerance. When the images differ too much, it writes
 * pictures through write_png and puts the numbers in the message.
 */
#include "tests/support/reference_image.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace zephyrion::testing {

using engine::render::ImageData;

// Images of different sizes give an all-zero result, the same as equal ones but with pixels at 0,
// so a caller compares sizes first.
ImageDifference image_difference(const ImageData& a, const ImageData& b, int channel_tolerance) {
  ImageDifference d;
  if (a.width != b.width || a.height != b.height || a.pixels.size() != b.pixels.size()) return d;
  d.pixels = static_cast<long long>(a.width) * a.height;
  long long sum = 0;
  for (std::size_t p = 0; p + 3 < a.pixels.size(); p += 4) {
    int worst = 0;
    for (std::size_t c = 0; c < 4; ++c) {
      const int diff = std::abs(int{a.pixels[p + c]} - int{b.pixels[p + c]});
      worst = std::max(worst, diff);
      sum += diff;
    }
    d.max_channel = std::max(d.max_channel, worst);
    // A pixel counts once, by its worst channel, however many of its channels exceed the
    // tolerance.
    if (worst > channel_tolerance) ++d.pixels_over;
  }
  if (d.pixels > 0) d.mean_channel = static_cast<double>(sum) / static_cast<double>(d.pixels * 4);
  return d;
}

bool write_png(const std::filesystem::path& path, const ImageData& image) {
  if (image.width <= 0 || image.height <= 0) return false;
  // The last argument is the row stride in bytes: rows are tightly packed, four bytes per pixel.
  return stbi_write_png(path.c_str(), image.width, image.height, 4, image.pixels.data(), image.width * 4) != 0;
}

::testing::AssertionResult matches_reference(const ImageData& image, const std::filesystem::path& reference,
                                             ImageTolerance tolerance) {
  const std::string name = reference.filename().string();
  // Only the exact value "1" switches to overwriting; any other value still compares.
  if (const char* update = std::getenv("ZEPHYRION_UPDATE_REFERENCE_IMAGES"); update != nullptr &&
                                                                             std::strcmp(update, "1") == 0) {
    if (!write_png(reference, image)) return ::testing::AssertionFailure() << "cannot write " << reference;
    return ::testing::AssertionSuccess() << "wrote " << reference;
  }
  ImageData expected;
  try {
    expected = engine::render::load_image(reference);
  } catch (const std::exception& e) {
    return ::testing::AssertionFailure() << "no reference picture: " << e.what();
  }
  if (expected.width != image.width || expected.height != image.height) {
    // The name has no directory, so the picture lands in the current working directory. No
    // difference picture is made here, since the pixels do not pair up.
    write_png(name + ".actual.png", image);
    return ::testing::AssertionFailure() << name << ": rendered " << image.width << "x" << image.height
                                         << ", the reference is " << expected.width << "x" << expected.height;
  }
  const ImageDifference d = image_difference(image, expected, tolerance.channel);
  // The cast rounds down: a fraction of 0.001 of a 64x64 image is 4.096, so 4 pixels may miss.
  const auto allowed = static_cast<long long>(tolerance.outliers * static_cast<double>(d.pixels));
  if (d.pixels_over <= allowed && d.max_channel <= tolerance.max_channel) {
    return ::testing::AssertionSuccess() << name << ": largest channel difference " << d.max_channel << ", "
                                         << d.pixels_over << " pixels past " << tolerance.channel;
  }
  ImageData diff = image;
  for (std::size_t p = 0; p < diff.pixels.size(); p += 4) {
    for (std::size_t c = 0; c < 3; ++c) {
      const int delta = std::abs(int{image.pixels[p + c]} - int{expected.pixels[p + c]});
      // Amplified 16 times to make small errors visible: a difference of 3 becomes 48, and 16 or
      // more saturates at 255.
      diff.pixels[p + c] = static_cast<std::uint8_t>(std::min(255, delta * 16));
    }
    // Opaque, so that the picture can be seen; a difference in alpha alone shows up as black here,
    // though it counts in the statistics.
    diff.pixels[p + 3] = 255;
  }
  write_png(name + ".actual.png", image);
  write_png(name + ".diff.png", diff);
  std::ostringstream out;
  out << name << ": " << d.pixels_over << " of " << d.pixels << " pixels differ by more than " << tolerance.channel
      << " (at most " << allowed << " may), largest channel difference " << d.max_channel << " (at most "
      << tolerance.max_channel << "), mean " << d.mean_channel << "; the render was written to " << name
      << ".actual.png";
  return ::testing::AssertionFailure() << out.str();
}

}  // namespace zephyrion::testing
