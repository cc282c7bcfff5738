// Comparing rendered screenshots with golden pictures: loading a PNG as RGB and counting the
// pixels that differ beyond a per-channel threshold. Shared by the engine's and the shipped
// scene's golden tests, which use the same tolerance.
#pragma once

#include <string>
#include <vector>

namespace rendertest {

struct Image {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
};

// The picture at `path` as 8-bit RGB; an empty image (width 0) when it cannot be read.
Image LoadRgb(const std::string& path);

// Pixels whose largest channel difference exceeds `threshold`, as a share of all pixels.
// Contract: both images have the same size.
double DifferingShare(const Image& a, const Image& b, int threshold);

// Software GL is byte-identical run to run here; the tolerance absorbs Mesa versions that
// round an edge or a gradient differently, not a changed picture.
constexpr int kChannelThreshold = 24;
constexpr double kMaxDifferingShare = 0.005;

}  // namespace rendertest
