// Comparing a rendered image with a stored reference picture (PNG).
//
//   EXPECT_TRUE(matches_reference(image, data_dir / "menu.png", {.channel = 3, .outliers = 0.001}));
//
// A pixel matches when each of its four channels is within `channel` of the
// reference; the comparison holds when the sizes agree, at most `outliers`
// (a fraction) of the pixels miss that, and none is off by more than
// `max_channel`. On a failure the rendered image is written next to the test
// program as "<reference name>.actual.png" (and the difference, amplified, as
// "<reference name>.diff.png") to look at.
//
// With ZEPHYRION_UPDATE_REFERENCE_IMAGES=1 in the environment the rendered
// image is written over the reference instead and the comparison holds: use
// it only when a change of the picture is meant, and look at the result.
#pragma once

#include <filesystem>

#include <gtest/gtest.h>

#include "engine/render/image.hpp"

namespace zephyrion::testing {

struct ImageTolerance {
  int channel = 2;         // per-channel difference a pixel may have (0..255)
  double outliers = 0.0;   // fraction of pixels allowed past `channel`
  int max_channel = 255;   // no channel of any pixel may be off by more
};

// Statistics of the difference of two images of one size.
struct ImageDifference {
  int max_channel = 0;          // largest channel difference
  long long pixels_over = 0;    // pixels with a channel difference above the tolerance
  long long pixels = 0;
  double mean_channel = 0.0;    // mean absolute channel difference
};

ImageDifference image_difference(const engine::render::ImageData& a, const engine::render::ImageData& b,
                                 int channel_tolerance);

::testing::AssertionResult matches_reference(const engine::render::ImageData& image,
                                             const std::filesystem::path& reference, ImageTolerance tolerance);

// Writes an RGBA8 image as PNG; false when it cannot.
bool write_png(const std::filesystem::path& path, const engine::render::ImageData& image);

}  // namespace zephyrion::testing
