/*
 * Paints one of two small pictures, a recording badge or a lower-third panel, into a cairo image
 * surface and lends out its context. The constructor does the work in a fixed order: size from the
 * video frame, surface and context, smoothing off, key colour over everything, then the painter
 * for the kind. Cairo records errors inside its objects, so the steps run unchecked and context()
 * asks for the status at the end.
 */
#include "host_drawing.h"

#include <cairo.h>

#include <algorithm>

namespace kelvo_overlay {
namespace {

constexpr std::uint32_t kMagenta = 0x00FF00FF;
constexpr std::uint32_t kNavy = 0x00502810;  // R 16, G 40, B 80

// The lowest byte is red, and each byte is scaled to cairo's range of 0 to 1. The badge's dot,
// 0x002020E0, becomes red 224/255 with green and blue at 32/255.
void SetColour(cairo_t* cairo, std::uint32_t colour) {
  cairo_set_source_rgb(cairo, (colour & 0xFF) / 255.0, ((colour >> 8) & 0xFF) / 255.0,
                       ((colour >> 16) & 0xFF) / 255.0);
}

void RoundedRectangle(cairo_t* cairo, double x, double y, double width, double height,
                      double radius) {
  // Without a new sub-path, cairo would draw a line from any earlier current point to the first
  // arc. The arcs run clockwise from the top right, and cairo joins them with the straight sides.
  cairo_new_sub_path(cairo);
  cairo_arc(cairo, x + width - radius, y + radius, radius, -1.5708, 0);
  cairo_arc(cairo, x + width - radius, y + height - radius, radius, 0, 1.5708);
  cairo_arc(cairo, x + radius, y + height - radius, radius, 1.5708, 3.14159);
  cairo_arc(cairo, x + radius, y + radius, radius, 3.14159, 4.71239);
  cairo_close_path(cairo);
}

void Text(cairo_t* cairo, const char* text, double x, double y, double size, bool bold) {
  cairo_select_font_face(cairo, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                         bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cairo, size);
  // y is the baseline of the text, not its top.
  cairo_move_to(cairo, x, y);
  cairo_show_text(cairo, text);
}

void DrawBadge(cairo_t* cairo, int width, int height) {
  SetColour(cairo, 0x00202020);
  RoundedRectangle(cairo, 2, 2, width - 4, height - 4, (height - 4) / 2.0);
  cairo_fill(cairo);
  SetColour(cairo, 0x002020E0);
  cairo_arc(cairo, height / 2.0, height / 2.0, height * 0.22, 0, 6.28318);
  cairo_fill(cairo);
  SetColour(cairo, 0x00FFFFFF);
  Text(cairo, "REC", height * 0.9, height * 0.68, height * 0.45, true);
}

void DrawLowerThird(cairo_t* cairo, int width, int height) {
  SetColour(cairo, 0x0020A0F0);  // orange accent bar
  cairo_rectangle(cairo, 0, 0, height / 8.0, height);
  cairo_fill(cairo);
  SetColour(cairo, 0x00FFFFFF);
  Text(cairo, "Kelvo overlays", height * 0.35, height * 0.45, height * 0.32, true);
  SetColour(cairo, 0x00D0D0D0);
  // The width caps the size as well: a 640 by 480 frame gives a panel of 384 by 68, so 12.8 is
  // used instead of 13.6.
  Text(cairo, "picture and drawing layers, stacked and keyed", height * 0.35, height * 0.8,
       std::min(height * 0.2, width / 30.0), false);
}

}  // namespace

std::uint32_t DrawingKeyColour(DrawingKind kind) {
  return kind == DrawingKind::kRecordingBadge ? kMagenta : kNavy;
}

std::int32_t DrawingDefaultKeyTransparency(DrawingKind kind) {
  return kind == DrawingKind::kRecordingBadge ? 100 : 40;
}

struct HostDrawing::Cairo {
  cairo_surface_t* surface = nullptr;
  cairo_t* context = nullptr;
  ~Cairo() {
    // The context goes before the surface it draws on. Both calls accept null, so a partly built
    // object can be destroyed too.
    cairo_destroy(context);
    cairo_surface_destroy(surface);
  }
  Cairo() = default;
  Cairo(const Cairo&) = delete;
  Cairo& operator=(const Cairo&) = delete;
};

HostDrawing::HostDrawing(DrawingKind kind, FrameSize frame) : cairo_(std::make_unique<Cairo>()) {
  if (kind == DrawingKind::kRecordingBadge) {
    // A frame 1080 high gives a badge of 270 by 90.
    height_ = std::clamp(frame.height / 12, 24, 160);
    width_ = height_ * 3;
  } else {
    height_ = std::clamp(frame.height / 7, 32, 240);
    // A 1920 by 1080 frame gives 1152 by 154; in a narrow frame four times the height wins.
    width_ = std::max(frame.width * 3 / 5, height_ * 4);
  }
  cairo_->surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width_, height_);
  cairo_->context = cairo_create(cairo_->surface);
  cairo_t* cairo = cairo_->context;
  // Keying needs every background pixel to be exactly the key colour: no smoothed edges.
  cairo_set_antialias(cairo, CAIRO_ANTIALIAS_NONE);
  cairo_font_options_t* font = cairo_font_options_create();
  // Text has its own smoothing setting, which the context's antialias mode does not change.
  cairo_font_options_set_antialias(font, CAIRO_ANTIALIAS_NONE);
  cairo_set_font_options(cairo, font);
  cairo_font_options_destroy(font);
  SetColour(cairo, DrawingKeyColour(kind));
  cairo_paint(cairo);
  if (kind == DrawingKind::kRecordingBadge) {
    DrawBadge(cairo, width_, height_);
  } else {
    DrawLowerThird(cairo, width_, height_);
  }
  // Finishes pending drawing, so that the surface's pixels are complete before other code reads
  // them.
  cairo_surface_flush(cairo_->surface);
}

HostDrawing::~HostDrawing() = default;

KelvoDrawingContext HostDrawing::context() const {
  // cairo_create returns a context in an error state when the surface failed, so this one status
  // covers both. The context still belongs to this object.
  return cairo_status(cairo_->context) == CAIRO_STATUS_SUCCESS ? cairo_->context : nullptr;
}

}  // namespace kelvo_overlay
