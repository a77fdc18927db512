#pragma once

#include <cairo.h>

#include <cstdint>

namespace art {

// The last brush of every landscape, on the finished pixels: soft light that
// blooms around the bright parts, a paper-like texture at three scales, a
// gentle darkening of the lower corners, and a dither as the values go back to
// eight bits, so that no gradient shows bands. Scales follow the picture's
// height, so each size of a picture looks alike.
struct Finish {
  double bloom = 0.32;     // strength of the glow around bright areas
  double texture = 1.0;    // strength of the paper texture
  double vignette = 0.12;  // darkening of the lower corners
};
void finishPainting(cairo_surface_t* surface, uint64_t seed, const Finish& f = {});

// A well-mixed 64-bit hash, and from it a value in [-1, 1] for each point of
// an integer lattice: the seeds of every noise the pictures use.
uint64_t mixBits(uint64_t x);
double lattice(uint64_t seed, int64_t x, int64_t y);

// Mean luminance (0 to 1, Rec. 709 weights) of a rectangle of an opaque image.
double meanLuminance(cairo_surface_t* surface, int x0, int y0, int x1, int y1);

}  // namespace art
