// The host's drawing context, handed to the drawing-surface overlay with its content record.
// Windows: a GDI device context (HDC) holding the drawing at its origin.
// Linux: a cairo context (cairo_t*); the drawing is read from its target surface, whose
// origin is the drawing's top-left corner.
#ifndef KELVO_DRAWING_CONTEXT_H_
#define KELVO_DRAWING_CONTEXT_H_

#if defined(_WIN32)
struct HDC__;
using KelvoDrawingContext = struct HDC__*;  // HDC
#else
// cairo.h: typedef struct _cairo cairo_t;
struct _cairo;  // NOLINT(bugprone-reserved-identifier): cairo's own name
using KelvoDrawingContext = struct _cairo*;  // cairo_t*
#endif

#endif  // KELVO_DRAWING_CONTEXT_H_
