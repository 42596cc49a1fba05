// cairo objects owned through std::unique_ptr.
#ifndef KELVO_PLATFORM_POSIX_CAIRO_HANDLES_H_
#define KELVO_PLATFORM_POSIX_CAIRO_HANDLES_H_

#include <cairo.h>

#include <memory>

namespace kelvo::platform {

// Each deleter drops one reference. A context or pattern that still refers to the surface holds
// its own, so the surface lives on until that is gone too. unique_ptr does not call the deleter
// for a null handle.
struct CairoSurfaceDeleter {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct CairoContextDeleter {
  void operator()(cairo_t* context) const { cairo_destroy(context); }
};
struct CairoPatternDeleter {
  void operator()(cairo_pattern_t* pattern) const { cairo_pattern_destroy(pattern); }
};
using CairoSurface = std::unique_ptr<cairo_surface_t, CairoSurfaceDeleter>;
using CairoContext = std::unique_ptr<cairo_t, CairoContextDeleter>;
using CairoPattern = std::unique_ptr<cairo_pattern_t, CairoPatternDeleter>;

}  // namespace kelvo::platform

#endif  // KELVO_PLATFORM_POSIX_CAIRO_HANDLES_H_
