#include "kelvo_filter.h"

#include <gst/video/video.h>

#include <cstring>
#include <memory>
#include <new>
#include <optional>

#include "civil_time.h"
#include "overlay_set.h"
#include "video_clock.h"

GST_DEBUG_CATEGORY_STATIC(kelvo_filter_debug);
#define GST_CAT_DEFAULT kelvo_filter_debug

namespace {

enum Property : guint {
  kPropertySilent = 1,
  kPropertyStartTime,
  kPropertyExact,
};

// The colour space of the stream's colorimetry; the library's own conversion for a matrix it
// does not know.
KelvoColorSpace ColorSpaceOf(const GstVideoColorimetry& colorimetry) {
  std::int32_t matrix = COLOR_MATRIX_DEFAULT;
  switch (colorimetry.matrix) {
    case GST_VIDEO_COLOR_MATRIX_BT601:
      matrix = COLOR_MATRIX_BT601;
      break;
    case GST_VIDEO_COLOR_MATRIX_BT709:
      matrix = COLOR_MATRIX_BT709;
      break;
    case GST_VIDEO_COLOR_MATRIX_BT2020:
      matrix = COLOR_MATRIX_BT2020_NCL;
      break;
    default:
      return KelvoColorSpace{COLOR_MATRIX_DEFAULT, 0};
  }
  return KelvoColorSpace{matrix, colorimetry.range == GST_VIDEO_COLOR_RANGE_0_255
                                     ? COLOR_RANGE_FULL
                                     : COLOR_RANGE_LIMITED};
}

// The settings and the streaming state of one element. Settings change under the lock from
// any thread; the streaming thread rebuilds the overlays under it before a frame, so a change
// lands between two frames.
struct FilterState {
  std::mutex lock;
  bool changed = true;
  bool silent = false;
  bool exact = false;  // no extensions: the library's default drawing
  std::string start_time_text;
  std::optional<kelvo_overlay::CivilTime> start_time;  // unset: the wall clock
  std::string start_time_error;

  bool attach = false;

  // The streaming thread's; restarted on start and after a flush.
  bool restart_clock = true;
  kelvo_overlay::CivilTime wall_start;  // the wall-clock time at the start or the last flush
  std::unique_ptr<kelvo_overlay::VideoClock> clock;
  std::unique_ptr<kelvo_gst::OverlaySet> overlays;
  gint width = 0;
  gint height = 0;
  bool yuy2 = true;  // the frames' format; others can only be attached to
  KelvoColorSpace color_space{COLOR_MATRIX_DEFAULT, 0};  // of the caps' colorimetry
  std::string format_name = "YUY2";
  // Attaching: downstream takes composition meta (asked at each rebuild) and the attach
  // property asks for it. The overlays then draw into a scratch frame and their surfaces go
  // downstream.
  bool downstream_composes = false;
  bool attaching = false;
  std::unique_ptr<KelvoMemorySurfaceDevice, void (*)(KelvoMemorySurfaceDevice*)> device{
      nullptr, KelvoDestroyMemorySurfaceDevice};
  std::vector<std::uint8_t> scratch;
};

FilterState& StateOf(GstKelvoFilter* filter);

}  // namespace

using GstKelvoFilterPrivate = FilterState;

G_DEFINE_ABSTRACT_TYPE_WITH_PRIVATE(GstKelvoFilter, gst_kelvo_filter, GST_TYPE_VIDEO_FILTER)

namespace {

FilterState& StateOf(GstKelvoFilter* filter) {
  return *static_cast<FilterState*>(gst_kelvo_filter_get_instance_private(filter));
}

// The frame's running time, or the last one when the buffer carries none.
GstClockTime RunningTime(GstBaseTransform* transform, GstBuffer* buffer) {
  const GstClockTime pts = GST_BUFFER_PTS(buffer);
  if (!GST_CLOCK_TIME_IS_VALID(pts) || transform->segment.format != GST_FORMAT_TIME) {
    return GST_CLOCK_TIME_NONE;
  }
  return gst_segment_to_running_time(&transform->segment, GST_FORMAT_TIME, pts);
}

// The frame's duration: the buffer's own, or one frame at the caps' rate, or none.
GstClockTime FrameDuration(GstBuffer* buffer, const GstVideoInfo& info) {
  if (GST_BUFFER_DURATION_IS_VALID(buffer)) {
    return GST_BUFFER_DURATION(buffer);
  }
  if (GST_VIDEO_INFO_FPS_N(&info) > 0 && GST_VIDEO_INFO_FPS_D(&info) > 0) {
    return gst_util_uint64_scale_int(GST_SECOND, GST_VIDEO_INFO_FPS_D(&info),
                                     GST_VIDEO_INFO_FPS_N(&info));
  }
  return 0;
}

// Rebuilds the overlays from the settings for the current frame size; false, with an element
// error posted, when the settings cannot be shown. Called with the settings locked.
bool Rebuild(GstKelvoFilter* filter, FilterState& state) {
  state.overlays.reset();
  state.changed = false;
  std::vector<kelvo_overlay::OverlayRequest> requests;
  std::string error = state.start_time_error;
  if (error.empty()) {
    error = GST_KELVO_FILTER_GET_CLASS(filter)->describe(filter, requests);
  }
  state.attaching = state.attach && state.downstream_composes;
  if (state.attaching && !state.device) {
    state.device.reset(KelvoCreateMemorySurfaceDevice());
  }
  if (error.empty() && !state.silent && !requests.empty()) {
    KelvoTimeSource source = state.clock->record();
    kelvo_gst::Extensions extensions;
    if (!state.exact) {
      extensions = kelvo_gst::Extensions{true, state.color_space};
    }
    state.overlays =
        kelvo_gst::OverlaySet::Make(requests, state.width, state.height, source, extensions,
                                    state.attaching ? state.device.get() : nullptr, error);
  }
  state.scratch.assign(
      state.attaching ? static_cast<std::size_t>(state.width) * 2 * state.height : 0, 0);
  if (error.empty() && state.overlays && !state.yuy2 && !state.attaching) {
    state.overlays.reset();
    error = state.format_name +
            " frames: the overlays draw into YUY2; other formats need attach=true and a "
            "downstream element that takes composition meta";
  }
  if (!error.empty()) {
    GST_ELEMENT_ERROR(filter, RESOURCE, SETTINGS, ("%s", error.c_str()), (nullptr));
    return false;
  }
  // Nothing to draw: buffers pass untouched until a setting changes.
  gst_base_transform_set_passthrough(GST_BASE_TRANSFORM(filter), state.overlays == nullptr);
  return true;
}

// Whether downstream takes composition meta: its answer to an allocation query for the
// current caps (an element working in place sends none of its own otherwise).
bool DownstreamComposes(GstBaseTransform* transform) {
  GstCaps* caps = gst_pad_get_current_caps(GST_BASE_TRANSFORM_SRC_PAD(transform));
  if (caps == nullptr) {
    return false;
  }
  GstQuery* query = gst_query_new_allocation(caps, FALSE);
  gst_caps_unref(caps);
  const bool composes = gst_pad_peer_query(GST_BASE_TRANSFORM_SRC_PAD(transform), query) != FALSE &&
                        gst_query_find_allocation_meta(
                            query, GST_VIDEO_OVERLAY_COMPOSITION_META_API_TYPE, nullptr) != FALSE;
  gst_query_unref(query);
  return composes;
}

// The visible overlays' ARGB surfaces as one composition of rectangles on the buffer, each
// surface's source rectangle shown in its target rectangle.
void AttachSurfaces(const SurfaceList& surfaces, GstBuffer* buffer) {
  GstVideoOverlayComposition* composition = nullptr;
  for (std::int32_t index = 0; index < surfaces.count; ++index) {
    const SurfaceInfo& info = surfaces.surfaces[index];
    const gint width = info.source.right - info.source.left;
    const gint height = info.source.bottom - info.source.top;
    KelvoLockedRect locked{};
    if (info.surface == nullptr || width <= 0 || height <= 0 ||
        info.target.right <= info.target.left || info.target.bottom <= info.target.top ||
        info.surface->LockRect(&locked, nullptr, SURFACE_LOCK_NOSYSLOCK) != 0) {
      continue;
    }
    const auto row_bytes = static_cast<gsize>(width) * 4;
    GstBuffer* pixels = gst_buffer_new_allocate(nullptr, row_bytes * height, nullptr);
    GstMapInfo map;
    gst_buffer_map(pixels, &map, GST_MAP_WRITE);
    const auto* source = static_cast<const std::uint8_t*>(locked.pBits) +
                         static_cast<std::ptrdiff_t>(info.source.top) * locked.Pitch +
                         static_cast<std::ptrdiff_t>(info.source.left) * 4;
    for (gint row = 0; row < height; ++row) {
      std::memcpy(map.data + row * row_bytes,
                  source + static_cast<std::ptrdiff_t>(row) * locked.Pitch, row_bytes);
    }
    gst_buffer_unmap(pixels, &map);
    info.surface->UnlockRect();
    gst_buffer_add_video_meta(pixels, GST_VIDEO_FRAME_FLAG_NONE,
                              GST_VIDEO_OVERLAY_COMPOSITION_FORMAT_RGB, width, height);
    GstVideoOverlayRectangle* rectangle = gst_video_overlay_rectangle_new_raw(
        pixels, info.target.left, info.target.top,
        static_cast<guint>(info.target.right - info.target.left),
        static_cast<guint>(info.target.bottom - info.target.top),
        GST_VIDEO_OVERLAY_FORMAT_FLAG_NONE);
    gst_buffer_unref(pixels);
    if (info.alpha < 1.0F) {
      gst_video_overlay_rectangle_set_global_alpha(rectangle, info.alpha);
    }
    if (composition == nullptr) {
      composition = gst_video_overlay_composition_new(rectangle);
    } else {
      gst_video_overlay_composition_add_rectangle(composition, rectangle);
    }
    gst_video_overlay_rectangle_unref(rectangle);
  }
  if (composition != nullptr) {
    gst_buffer_add_video_overlay_composition_meta(buffer, composition);
    gst_video_overlay_composition_unref(composition);
  }
}

GstFlowReturn TransformFrameInPlace(GstVideoFilter* video_filter, GstVideoFrame* frame) {
  auto* filter = GST_KELVO_FILTER(video_filter);
  FilterState& state = StateOf(filter);
  auto* transform = GST_BASE_TRANSFORM(video_filter);
  const GstClockTime running = RunningTime(transform, frame->buffer);
  const std::lock_guard<std::mutex> hold(state.lock);
  if (state.restart_clock || !state.clock) {
    // Running time 0 shows the start time, or the wall-clock time of the start.
    state.clock =
        std::make_unique<kelvo_overlay::VideoClock>(state.start_time.value_or(state.wall_start));
    state.restart_clock = false;
    state.changed = true;
  }
  if (GST_CLOCK_TIME_IS_VALID(running)) {
    state.clock->SetFrameTime(running / GST_MSECOND);
  }
  if (state.changed && state.attach) {
    state.downstream_composes = DownstreamComposes(transform);
  }
  if (state.changed && !Rebuild(filter, state)) {
    return GST_FLOW_ERROR;
  }
  if (state.overlays) {
    const auto timestamp = static_cast<std::int64_t>(
        GST_CLOCK_TIME_IS_VALID(running) ? running / 100 : state.clock->milliseconds() * 10'000);
    const auto duration =
        static_cast<std::int64_t>(FrameDuration(frame->buffer, video_filter->in_info) / 100);
    if (state.attaching) {
      state.overlays->Process(state.scratch.data(), state.width * 2, timestamp, duration);
      AttachSurfaces(state.overlays->Surfaces(), frame->buffer);
    } else {
      state.overlays->Process(GST_VIDEO_FRAME_PLANE_DATA(frame, 0),
                              GST_VIDEO_FRAME_PLANE_STRIDE(frame, 0), timestamp, duration);
    }
  }
  return GST_FLOW_OK;
}

gboolean SetInfo(GstVideoFilter* video_filter, GstCaps* /*incaps*/, GstVideoInfo* in_info,
                 GstCaps* /*outcaps*/, GstVideoInfo* /*out_info*/) {
  auto* filter = GST_KELVO_FILTER(video_filter);
  const gint width = GST_VIDEO_INFO_WIDTH(in_info);
  const bool yuy2 = GST_VIDEO_INFO_FORMAT(in_info) == GST_VIDEO_FORMAT_YUY2;
  if (yuy2 && width % 2 != 0) {
    GST_ELEMENT_ERROR(
        filter, CORE, NEGOTIATION,
        ("odd width %d: YUY2 stores pixels in pairs, so the width must be even", width), (nullptr));
    return FALSE;
  }
  FilterState& state = StateOf(filter);
  const std::lock_guard<std::mutex> hold(state.lock);
  state.yuy2 = yuy2;
  state.format_name = GST_VIDEO_INFO_NAME(in_info);
  // Frames of other formats are only attached to: the overlays draw into a scratch YUY2 frame
  // of the next even width.
  state.width = (width + 1) & ~1;
  state.height = GST_VIDEO_INFO_HEIGHT(in_info);
  state.color_space = ColorSpaceOf(GST_VIDEO_INFO_COLORIMETRY(in_info));
  kelvo_gst::SettingsChanged(filter);
  return TRUE;
}

gboolean Start(GstBaseTransform* transform) {
  FilterState& state = StateOf(GST_KELVO_FILTER(transform));
  const std::lock_guard<std::mutex> hold(state.lock);
  state.restart_clock = true;
  state.wall_start = kelvo_overlay::CurrentLocalTime();
  kelvo_gst::SettingsChanged(GST_KELVO_FILTER(transform));
  return TRUE;
}

gboolean Stop(GstBaseTransform* transform) {
  FilterState& state = StateOf(GST_KELVO_FILTER(transform));
  const std::lock_guard<std::mutex> hold(state.lock);
  state.overlays.reset();
  state.clock.reset();
  return TRUE;
}

// A flush (a flushing seek) restarts the running time: the clock starts again, and the
// marquees' motion with it.
gboolean SinkEvent(GstBaseTransform* transform, GstEvent* event) {
  if (GST_EVENT_TYPE(event) == GST_EVENT_FLUSH_STOP) {
    FilterState& state = StateOf(GST_KELVO_FILTER(transform));
    const std::lock_guard<std::mutex> hold(state.lock);
    state.restart_clock = true;
    state.wall_start = kelvo_overlay::CurrentLocalTime();
    kelvo_gst::SettingsChanged(GST_KELVO_FILTER(transform));
  }
  return GST_BASE_TRANSFORM_CLASS(gst_kelvo_filter_parent_class)->sink_event(transform, event);
}

void SetProperty(GObject* object, guint id, const GValue* value, GParamSpec* spec) {
  auto* filter = GST_KELVO_FILTER(object);
  FilterState& state = StateOf(filter);
  const std::lock_guard<std::mutex> hold(state.lock);
  switch (id) {
    case kPropertySilent:
      state.silent = g_value_get_boolean(value) != FALSE;
      break;
    case kPropertyExact:
      state.exact = g_value_get_boolean(value) != FALSE;
      break;
    case kPropertyStartTime: {
      const gchar* text = g_value_get_string(value);
      state.start_time_text = text != nullptr ? text : "";
      state.start_time.reset();
      state.start_time_error.clear();
      if (!state.start_time_text.empty()) {
        state.start_time_error =
            kelvo_overlay::ParseCivilTime(state.start_time_text, state.start_time.emplace());
        state.start_time_error =
            state.start_time_error.empty() ? "" : "start-time " + state.start_time_error;
      }
      state.restart_clock = true;
      break;
    }
    default:
      G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, spec);
      return;
  }
  kelvo_gst::SettingsChanged(filter);
}

void GetProperty(GObject* object, guint id, GValue* value, GParamSpec* spec) {
  FilterState& state = StateOf(GST_KELVO_FILTER(object));
  const std::lock_guard<std::mutex> hold(state.lock);
  switch (id) {
    case kPropertySilent:
      g_value_set_boolean(value, state.silent ? TRUE : FALSE);
      break;
    case kPropertyExact:
      g_value_set_boolean(value, state.exact ? TRUE : FALSE);
      break;
    case kPropertyStartTime:
      g_value_set_string(value, state.start_time_text.c_str());
      break;
    default:
      G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, spec);
      break;
  }
}

void Finalize(GObject* object) {
  StateOf(GST_KELVO_FILTER(object)).~FilterState();
  G_OBJECT_CLASS(gst_kelvo_filter_parent_class)->finalize(object);
}

std::string DescribeNothing(GstKelvoFilter* /*filter*/,
                            std::vector<kelvo_overlay::OverlayRequest>& /*requests*/) {
  return {};
}

}  // namespace

static void gst_kelvo_filter_class_init(GstKelvoFilterClass* klass) {
  GST_DEBUG_CATEGORY_INIT(kelvo_filter_debug, "kelvo", 0, "Kelvo overlay elements");
  auto* object_class = G_OBJECT_CLASS(klass);
  object_class->set_property = SetProperty;
  object_class->get_property = GetProperty;
  object_class->finalize = Finalize;
  constexpr auto kFlags = static_cast<GParamFlags>(G_PARAM_READWRITE | G_PARAM_STATIC_STRINGS |
                                                   GST_PARAM_MUTABLE_PLAYING);
  g_object_class_install_property(
      object_class, kPropertySilent,
      g_param_spec_boolean("silent", "Silent", "Draw nothing: buffers pass through untouched",
                           FALSE, kFlags));
  g_object_class_install_property(
      object_class, kPropertyStartTime,
      g_param_spec_string(
          "start-time", "Start time",
          "Local time \"YYYY-MM-DD HH:MM:SS\" at running time 0, for clocks, countdowns and "
          "display times; empty: the wall-clock time when the element starts",
          "", kFlags));
  g_object_class_install_property(
      object_class, kPropertyExact,
      g_param_spec_boolean(
          "exact", "Exact",
          "Draw as the library does by default: 1-bit text, marquees in whole frames and pixel "
          "pairs, its own colour conversion; off: anti-aliased text, smooth marquee motion and "
          "colours converted into the caps' colorimetry",
          FALSE, kFlags));
  auto* transform_class = GST_BASE_TRANSFORM_CLASS(klass);
  transform_class->start = Start;
  transform_class->stop = Stop;
  transform_class->sink_event = SinkEvent;
  auto* filter_class = GST_VIDEO_FILTER_CLASS(klass);
  filter_class->set_info = SetInfo;
  filter_class->transform_frame_ip = TransformFrameInPlace;
  klass->describe = DescribeNothing;
}

static void gst_kelvo_filter_init(GstKelvoFilter* filter) {
  new (&StateOf(filter)) FilterState();
  gst_base_transform_set_in_place(GST_BASE_TRANSFORM(filter), TRUE);
}

namespace kelvo_gst {

std::mutex& SettingsLock(GstKelvoFilter* filter) { return StateOf(filter).lock; }

void SettingsChanged(GstKelvoFilter* filter) {
  FilterState& state = StateOf(filter);
  state.changed = true;
  // With nothing to draw, buffers pass untouched; otherwise the next buffer comes to the
  // transform, which rebuilds the overlays (or reports what is wrong with the settings).
  std::vector<kelvo_overlay::OverlayRequest> requests;
  const std::string error = GST_KELVO_FILTER_GET_CLASS(filter)->describe(filter, requests);
  const bool idle =
      error.empty() && state.start_time_error.empty() && (state.silent || requests.empty());
  gst_base_transform_set_passthrough(GST_BASE_TRANSFORM(filter), idle ? TRUE : FALSE);
}

namespace {

void InstallAttachProperty(GObjectClass* object_class) {
  g_object_class_install_property(
      object_class, kAttachPropertyId,
      g_param_spec_boolean(
          "attach", "Attach",
          "Where downstream takes GstVideoOverlayCompositionMeta, attach the overlay as ARGB "
          "composition rectangles instead of drawing it into the frame (then frames of any "
          "format pass)",
          FALSE,
          static_cast<GParamFlags>(G_PARAM_READWRITE | G_PARAM_STATIC_STRINGS |
                                   GST_PARAM_MUTABLE_PLAYING)));
}

}  // namespace

void SetAttach(GstKelvoFilter* filter, bool attach) { StateOf(filter).attach = attach; }

bool Attach(GstKelvoFilter* filter) { return StateOf(filter).attach; }

void SetElementDetails(GstElementClass* element_class, const char* long_name,
                       const char* description, bool attachable) {
  // YUY2 first, so that negotiation prefers it; an element that attaches takes any format.
  GstCaps* caps = gst_caps_from_string(GST_VIDEO_CAPS_MAKE("YUY2"));
  if (attachable) {
    gst_caps_append(caps, gst_caps_from_string(GST_VIDEO_CAPS_MAKE(GST_VIDEO_FORMATS_ALL)));
    InstallAttachProperty(G_OBJECT_CLASS(element_class));
  }
  gst_element_class_add_pad_template(
      element_class, gst_pad_template_new("sink", GST_PAD_SINK, GST_PAD_ALWAYS, caps));
  gst_element_class_add_pad_template(
      element_class, gst_pad_template_new("src", GST_PAD_SRC, GST_PAD_ALWAYS, caps));
  gst_caps_unref(caps);
  gst_element_class_set_static_metadata(element_class, long_name, "Filter/Editor/Video",
                                        description, "Kelvo");
}

}  // namespace kelvo_gst
