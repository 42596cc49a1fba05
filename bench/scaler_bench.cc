// Benchmarks of the scaling library on a table of ratios (1:1 to 48:1 reductions, enlargements,
// odd widths): its Process and plane request with each of its filters (the default, balanced;
// fast; best), as the video buffer calls them, beside libswscale called directly with each of
// its filters and libyuv with each of its filters. Every method's picture is first compared
// with a Lanczos-3 reference computed in double precision (PSNR per plane); a table afterwards
// gives each method's time as a ratio to the scaler's default, all measured in this same run.
#include <benchmark/benchmark.h>
#include <libyuv.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

extern "C" {
#include <libswscale/swscale.h>
}

#include "kelvo/codes.h"
#include "kelvo/scaler.h"
#include "ratio_format.h"
#include "recording_reporter.h"
#include "support/reference_scaler.h"

namespace kelvo::bench {
namespace {

// Sets up each method on each case, checks its picture once, then times it. main builds the list
// of methods once and the pictures of each case, and registers one benchmark per pair. RunScaling
// turns a Method into a ScaleCall, takes the PSNR from a first untimed call and stores it in
// Qualities under the benchmark's name. The reporter keeps the times under that same name, so
// PrintTable can join the two with BenchmarkName once the runs are over. The calls and the
// registered benchmarks hold references to the pictures and methods, which must therefore outlive
// the runs.
struct Case {
  const char* name;
  int source_width;
  int source_height;
  int output_width;
  int output_height;
};

// Every width here is even, as YUY2 shares one U and one V between two pixels and the code halves
// widths for chroma. Heights may be odd, as in 1081 to 361, because 4:2:2 chroma keeps the full
// height.
constexpr std::array<Case, 16> kCases = {{
    {"1920x1080_to_640x360", 1920, 1080, 640, 360},
    {"3840x2160_to_640x360", 3840, 2160, 640, 360},
    {"1920x1080_to_480x270", 1920, 1080, 480, 270},
    {"1920x1080_to_320x180", 1920, 1080, 320, 180},
    {"3840x2160_to_480x270", 3840, 2160, 480, 270},
    {"1280x720_to_1920x1080", 1280, 720, 1920, 1080},
    {"720x576_to_352x288", 720, 576, 352, 288},
    {"640x360_to_640x360", 640, 360, 640, 360},
    {"1280x720_to_640x360", 1280, 720, 640, 360},
    {"2560x2560_to_80x80", 2560, 2560, 80, 80},
    {"2640x2640_to_80x80", 2640, 2640, 80, 80},
    {"3840x2160_to_80x80", 3840, 2160, 80, 80},
    {"640x3600_to_80x80", 640, 3600, 80, 80},
    {"80x80_to_320x320", 80, 80, 320, 320},
    {"2x1_to_16384x16", 2, 1, 16384, 16},
    {"1922x1081_to_640x361", 1922, 1081, 640, 361},
}};

// The pictures of one case: the YUY2 source, its luma as a plane, and the references.
struct Pictures {
  // Rows are packed without padding, 2 * source_width bytes each, and every call below passes that
  // stride. The plane has source_width bytes a row.
  std::vector<std::uint8_t> frame;
  std::vector<std::uint8_t> plane;
  // The references have the output size, not the source size: luma at full output width, U and V
  // at half of it, all three at full output height.
  kelvo_test::Plane reference_y;
  kelvo_test::Plane reference_u;
  kelvo_test::Plane reference_v;
};

Pictures MakePictures(const Case& c) {
  Pictures pictures;
  pictures.frame = kelvo_test::MakeYuy2Pattern(c.source_width, c.source_height, 2 * c.source_width);
  pictures.plane.resize(static_cast<std::size_t>(c.source_width) * c.source_height);
  for (std::size_t i = 0; i < pictures.plane.size(); ++i) {
    // In YUY2 the luma samples are the even bytes, so sample 3 comes from byte 6. One running
    // index covers the whole picture only because the frame's rows have no padding.
    pictures.plane[i] = pictures.frame[2 * i];
  }
  // Reads one component out of the packed bytes Y0 U Y1 V and scales it alone. Luma starts at byte
  // 0 and recurs every 2 bytes; U starts at 1 and V at 3, each every 4 bytes and half as wide. For
  // 1920 to 640 pixels the chroma goes from 960 to 320 samples.
  const auto reference = [&](int offset, int step, int divisor) {
    return kelvo_test::ScalePlaneReference(
        kelvo_test::ReadPlane(pictures.frame.data() + offset, c.source_width / divisor,
                              c.source_height, 2 * c.source_width, step),
        c.output_width / divisor, c.output_height);
  };
  pictures.reference_y = reference(0, 2, 1);
  pictures.reference_u = reference(1, 4, 2);
  pictures.reference_v = reference(3, 4, 2);
  return pictures;
}

// PSNR in dB against the references. For a plane method u and v stay 0 and mean nothing, so a
// reader has to check plane before using them.
struct Quality {
  double y = 0;
  double u = 0;
  double v = 0;
  bool plane = false;  // only y is measured
};

// A scaling under test: one call scales the case's frame (or plane) into output.
using ScaleCall = std::function<bool(std::vector<std::uint8_t>& output)>;
using MakeCall = std::function<ScaleCall(const Case& c, const Pictures& pictures)>;

struct Method {
  std::string name;
  bool plane;  // scales the luma plane instead of the YUY2 frame
  // Run inside the benchmark and not at registration, so only the selected benchmarks create
  // scalers and buffers. An empty ScaleCall as the result means the set-up failed.
  MakeCall make;
};

// The plane input is the luma of the same frame, so reference_y serves both kinds of method. The
// output must be packed, with 1 byte a pixel for a plane and 2 for YUY2, as RunScaling allocates
// it.
Quality Measure(const Case& c, const Pictures& pictures, bool plane,
                const std::vector<std::uint8_t>& output) {
  Quality quality;
  quality.plane = plane;
  if (plane) {
    quality.y = kelvo_test::PeakSignalToNoise(
        pictures.reference_y,
        kelvo_test::ReadPlane(output.data(), c.output_width, c.output_height, c.output_width, 1));
    return quality;
  }
  const int pitch = 2 * c.output_width;
  quality.y = kelvo_test::PeakSignalToNoise(
      pictures.reference_y,
      kelvo_test::ReadPlane(output.data(), c.output_width, c.output_height, pitch, 2));
  quality.u = kelvo_test::PeakSignalToNoise(
      pictures.reference_u,
      kelvo_test::ReadPlane(output.data() + 1, c.output_width / 2, c.output_height, pitch, 4));
  quality.v = kelvo_test::PeakSignalToNoise(
      pictures.reference_v,
      kelvo_test::ReadPlane(output.data() + 3, c.output_width / 2, c.output_height, pitch, 4));
  return quality;
}

// Filled by RunScaling and read by PrintTable. It has no lock, which holds as long as the
// benchmarks are registered without threads, as main does.
std::map<std::string, Quality>& Qualities() {
  static std::map<std::string, Quality> qualities;
  return qualities;
}

// Gives for example "Scaling/yuy2/scaler/1920x1080_to_640x360". The name is the key for both the
// times and the qualities, so it must be unique for each pair of method and case.
std::string BenchmarkName(const Method& method, const Case& c) {
  return "Scaling/" + method.name + "/" + c.name;
}

// The scaling library, called as the video buffer calls it.
ScaleCall ScalerCall(const Case& c, const Pictures& pictures, bool plane, std::int32_t filter) {
  // Shared ownership lets the lambdas below be stored in a std::function, which needs a copyable
  // callable. The scaler lives as long as the last copy of the call.
  std::shared_ptr<CKelvoBaseVideoProcessor> scaler(KelvoCreateVideoScalingProcessor());
  if (scaler == nullptr) {
    return nullptr;
  }
  scaler->ReservedA();
  // A scaler without the filter parameter answers 1 and keeps its one filter.
  if (filter >= 0) {
    scaler->SetParam(PARAM_SCALE_FILTER, &filter);
  }
  scaler->SetFrameSize(c.source_width, c.source_height);
  KelvoScalerOutputSize size{c.output_width,
                             c.output_height,
                             {c.output_width, c.output_height, c.output_width, c.output_height}};
  scaler->SetParam(SCALER_PARAM_OUTPUT_SIZE, &size);
  if (plane) {
    // The case is copied but the pictures are held by reference, so the call must not outlive
    // them. Set-up is done by now, and a timed call covers the scaling request alone.
    return [scaler, c, &pictures](std::vector<std::uint8_t>& output) {
      KelvoScalerPlaneRequest request{SCALER_PLANE_8BIT,     0,
                                      pictures.plane.data(), output.data(),
                                      c.source_width,        c.output_width};
      return scaler->GetParam(SCALER_PARAM_SCALE_PLANE, &request) == 0;
    };
  }
  return [scaler, c, &pictures](std::vector<std::uint8_t>& output) {
    // The cast only fits the parameter type. The frame is the shared source for all methods of
    // this case, so a write through this pointer would change what later benchmarks scale.
    return scaler->Process(const_cast<std::uint8_t*>(pictures.frame.data()), output.data(),
                           2 * c.source_width, 2 * c.output_width) == 0;
  };
}

// libswscale straight, one call per picture, with the given flags.
ScaleCall SwscaleCall(const Case& c, const Pictures& pictures, bool plane, int flags) {
  const AVPixelFormat format = plane ? AV_PIX_FMT_GRAY8 : AV_PIX_FMT_YUYV422;
  // sws_getContext gives null when it cannot make the conversion, which becomes an empty call
  // below. Source and output share one format, so the work is scaling without a change of pixel
  // format.
  std::shared_ptr<SwsContext> context(
      sws_getContext(c.source_width, c.source_height, format, c.output_width, c.output_height,
                     format, flags, nullptr, nullptr, nullptr),
      &sws_freeContext);
  if (context == nullptr) {
    return nullptr;
  }
  const int bytes_per_pixel = plane ? 1 : 2;
  return [context, c, &pictures, plane, bytes_per_pixel](std::vector<std::uint8_t>& output) {
    // libswscale takes arrays of up to four planes. Gray and packed YUYV use just the first, and
    // the remaining entries are zero-initialised.
    const std::uint8_t* const source[4] = {plane ? pictures.plane.data() : pictures.frame.data()};
    const int source_stride[4] = {bytes_per_pixel * c.source_width};
    std::uint8_t* const destination[4] = {output.data()};
    const int destination_stride[4] = {bytes_per_pixel * c.output_width};
    // The whole picture goes in as one slice from row 0, so a full success returns the output
    // height. Any other value counts as a failure.
    return sws_scale(context.get(), source, source_stride, 0, c.source_height, destination,
                     destination_stride) == c.output_height;
  };
}

// libyuv: a plane with ScalePlane; YUY2 through I422 planes (it has no packed 4:2:2 scaler),
// the planes allocated once.
ScaleCall LibyuvCall(const Case& c, const Pictures& pictures, bool plane,
                     libyuv::FilterMode filter) {
  if (plane) {
    return [c, &pictures, filter](std::vector<std::uint8_t>& output) {
      libyuv::ScalePlane(pictures.plane.data(), c.source_width, c.source_width, c.source_height,
                         output.data(), c.output_width, c.output_width, c.output_height, filter);
      return true;
    };
  }
  struct Planes {
    std::vector<std::uint8_t> source_y, source_u, source_v, output_y, output_u, output_v;
  };
  // The buffers are shared by the copies of the returned call and reused on each call, which keeps
  // allocation out of the timing. Calls sharing them must not run at the same time.
  auto planes = std::make_shared<Planes>();
  const auto source_size = static_cast<std::size_t>(c.source_width) * c.source_height;
  const auto output_size = static_cast<std::size_t>(c.output_width) * c.output_height;
  planes->source_y.resize(source_size);
  // I422 chroma has half the width and the full height, so each chroma plane takes half the luma
  // size: 1920x1080 gives 2073600 luma bytes and 1036800 for each of U and V.
  planes->source_u.resize(source_size / 2);
  planes->source_v.resize(source_size / 2);
  planes->output_y.resize(output_size);
  planes->output_u.resize(output_size / 2);
  planes->output_v.resize(output_size / 2);
  return [c, &pictures, filter, planes](std::vector<std::uint8_t>& output) {
    const int sw = c.source_width;
    const int ow = c.output_width;
    Planes& p = *planes;
    // Unpacking, scaling and repacking are all part of the timed call, since a caller with YUY2
    // frames would pay for all three. Each step returns 0 on success, and the chain stops at the
    // first that fails.
    return libyuv::YUY2ToI422(pictures.frame.data(), 2 * sw, p.source_y.data(), sw,
                              p.source_u.data(), sw / 2, p.source_v.data(), sw / 2, sw,
                              c.source_height) == 0 &&
           libyuv::I422Scale(p.source_y.data(), sw, p.source_u.data(), sw / 2, p.source_v.data(),
                             sw / 2, sw, c.source_height, p.output_y.data(), ow, p.output_u.data(),
                             ow / 2, p.output_v.data(), ow / 2, ow, c.output_height, filter) == 0 &&
           libyuv::I422ToYUY2(p.output_y.data(), ow, p.output_u.data(), ow / 2, p.output_v.data(),
                              ow / 2, output.data(), 2 * ow, ow, c.output_height) == 0;
  };
}

std::vector<Method> Methods() {
  std::vector<Method> methods;
  // PrintTable relies on this order. Both kinds add the same 14 methods (1 + 3 + 7 + 3) with the
  // default scaler first, so methods[0] is the YUY2 baseline and methods[14], the middle of 28, is
  // the plane one. A method added for one kind only would break that.
  for (const bool plane : {false, true}) {
    const std::string kind = plane ? "plane/" : "yuy2/";
    // The -1 leaves the filter parameter unset, so this measures the scaler's own default, the
    // baseline of the table.
    methods.push_back({kind + "scaler", plane, [plane](const Case& c, const Pictures& p) {
                         return ScalerCall(c, p, plane, -1);
                       }});
    for (const auto& [name, filter] :
         {std::pair{"fast", SCALE_FILTER_FAST}, std::pair{"balanced", SCALE_FILTER_BALANCED},
          std::pair{"best", SCALE_FILTER_BEST}}) {
      // The init-capture copies the filter out of the structured binding, which a C++17 lambda
      // cannot capture by its plain name.
      methods.push_back({kind + "scaler_" + name, plane,
                         [plane, filter = filter](const Case& c, const Pictures& p) {
                           return ScalerCall(c, p, plane, filter);
                         }});
    }
    const std::array<std::pair<const char*, int>, 7> swscale_filters = {{
        {"fast_bilinear", SWS_FAST_BILINEAR},
        {"bilinear", SWS_BILINEAR},
        {"area", SWS_AREA},
        {"bicubic", SWS_BICUBIC},
        {"bicubic_accurate", SWS_BICUBIC | SWS_ACCURATE_RND},
        {"lanczos", SWS_LANCZOS},
        {"lanczos_accurate", SWS_LANCZOS | SWS_ACCURATE_RND},
    }};
    for (const auto& [name, flags] : swscale_filters) {
      methods.push_back({kind + "swscale_" + name, plane,
                         [plane, flags = flags](const Case& c, const Pictures& p) {
                           return SwscaleCall(c, p, plane, flags);
                         }});
    }
    const std::array<std::pair<const char*, libyuv::FilterMode>, 3> libyuv_filters = {{
        {"linear", libyuv::kFilterLinear},
        {"bilinear", libyuv::kFilterBilinear},
        {"box", libyuv::kFilterBox},
    }};
    for (const auto& [name, filter] : libyuv_filters) {
      methods.push_back({kind + "libyuv_" + name, plane,
                         [plane, filter = filter](const Case& c, const Pictures& p) {
                           return LibyuvCall(c, p, plane, filter);
                         }});
    }
  }
  return methods;
}

// Google Benchmark may enter this function several times while it looks for an iteration count, so
// set-up and the quality check are repeated each time. They come before the state loop and stay
// out of the measured time.
void RunScaling(benchmark::State& state, const std::string& name, const Case& c,
                const Pictures& pictures, const Method& method) {
  const ScaleCall call = method.make(c, pictures);
  if (!call) {
    state.SkipWithError("cannot set up the scaling");
    return;
  }
  const std::size_t bytes_per_pixel = method.plane ? 1 : 2;
  std::vector<std::uint8_t> output(bytes_per_pixel * c.output_width * c.output_height);
  // This first call shows whether the method works at all and fills the output that Measure
  // compares. The results of the timed calls are not checked.
  if (!call(output)) {
    state.SkipWithError("the scaling failed");
    return;
  }
  const Quality quality = Measure(c, pictures, method.plane, output);
  Qualities()[name] = quality;
  for (auto _ : state) {
    call(output);
    // Makes the compiler treat the written output as used, so that it cannot drop the stores.
    benchmark::ClobberMemory();
  }
  state.counters["psnr_y"] = quality.y;
  if (!method.plane) {
    state.counters["psnr_u"] = quality.u;
    state.counters["psnr_v"] = quality.v;
  }
}

void PrintTable(const RecordingReporter& reporter, const std::vector<Method>& methods) {
  std::printf(
      "\nTime per picture as a ratio to the scaling library's (time/scaler), all measured in "
      "this run, and PSNR in dB against a double-precision Lanczos-3 reference\n");
  std::printf("%-24s %-30s %10s %12s %8s %8s %8s\n", "case", "method", "time_us", "time/scaler",
              "psnr_y", "psnr_u", "psnr_v");
  for (const Case& c : kCases) {
    for (const Method& method : methods) {
      const std::string name = BenchmarkName(method, c);
      const std::optional<double> time = reporter.Microseconds(name);
      // No time means that the benchmark was not selected or reported an error, so its row is left
      // out.
      if (!time) {
        continue;
      }
      // Each kind is compared with the default scaler of its own kind. A method at 300 us beside a
      // baseline of 200 us prints 1.50; if the baseline did not run, the time is still printed and
      // the ratio is "n/a".
      const Method& scaler = method.plane ? methods[methods.size() / 2] : methods[0];
      const std::optional<double> baseline = reporter.Microseconds(BenchmarkName(scaler, c));
      const std::optional<double> ratio = Ratio(time, baseline);
      const Quality& quality = Qualities()[name];
      // The strings behind these c_str() pointers are temporaries that live until the end of the
      // full expression, so they are still valid while printf reads them.
      std::printf("%-24s %-30s %10s %12s %8s %8s %8s\n", c.name, method.name.c_str(),
                  FormatNumber(time, 1).c_str(), FormatNumber(ratio, 2).c_str(),
                  FormatNumber(quality.y, 2).c_str(),
                  quality.plane ? "-" : FormatNumber(quality.u, 2).c_str(),
                  quality.plane ? "-" : FormatNumber(quality.v, 2).c_str());
    }
  }
}

}  // namespace
}  // namespace kelvo::bench

int main(int argc, char** argv) {
  // Takes the benchmark flags it knows out of argv, so whatever is left for the next check is an
  // unknown argument.
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    return 1;
  }
  using kelvo::bench::Pictures;
  // Static, because the registered lambdas keep references to the elements and the library holds
  // those lambdas beyond this scope.
  static const std::vector<kelvo::bench::Method> methods = kelvo::bench::Methods();
  static std::vector<Pictures> pictures;
  // Reserved, so the references the benchmarks keep stay valid.
  pictures.reserve(kelvo::bench::kCases.size());
  // The pictures and references of all 16 cases are made here, before any run, even when the
  // command line selects a few benchmarks only.
  for (const kelvo::bench::Case& c : kelvo::bench::kCases) {
    pictures.push_back(kelvo::bench::MakePictures(c));
    const Pictures& picture = pictures.back();
    for (const kelvo::bench::Method& method : methods) {
      const std::string name = kelvo::bench::BenchmarkName(method, c);
      // The name is copied because it ends with this loop pass. The other captures refer to
      // elements of kCases, pictures and methods, which stay in place.
      benchmark::RegisterBenchmark(name.c_str(),
                                   [name, &c, &picture, &method](benchmark::State& state) {
                                     kelvo::bench::RunScaling(state, name, c, picture, method);
                                   })
          ->Unit(benchmark::kMicrosecond)
          ->MinTime(0.1);
    }
  }
  kelvo::bench::RecordingReporter reporter;
  reporter.RunSpecified();
  kelvo::bench::PrintTable(reporter, methods);
  benchmark::Shutdown();
  return 0;
}
