// PNG pictures of window regions for the browser, encoded with libpng at its
// fastest compression: a frame must cost a fraction of a cycle.
#pragma once

#include <cairo.h>

#include <string>

// The rectangle x,y,w,h of an RGB24 (or ARGB32, alpha dropped) image surface
// as a PNG file in memory; empty when the rectangle is not inside the surface.
std::string EncodePng(cairo_surface_t* surface, int x, int y, int w, int h);
