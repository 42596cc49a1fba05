#!/usr/bin/env bash
# CPU time of whole GStreamer pipelines over 600 buffers of 1080p YUY2: videotestsrc into
# fakesink alone, then with each Kelvo element and with GStreamer's own element doing the same
# visible job (textoverlay, clockoverlay, gdkpixbufoverlay). Each pipeline runs several times
# and keeps its least CPU time (user + system); prints each element's added time and the
# ratios against the bare pipeline and against GStreamer's element, all from this one run.
#   bench/gst_elements.sh [RUNS]   (default 3; KELVO_JOBS limits the build's jobs)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
runs=${1:-3}
jobs=${KELVO_JOBS:-$(nproc 2>/dev/null || echo 2)}
cmake -S "$root" -B "$root/build/linux" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DKELVO_BUILD_TOOLS=ON >/dev/null
ninja -C "$root/build/linux" -j "$jobs" gstkelvo >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export GST_PLUGIN_PATH=$root/build/linux/lib/gstreamer-1.0 GST_REGISTRY=$work/registry.bin
logo=$root/examples/pictures/logo.png
source_caps="videotestsrc num-buffers=600 ! video/x-raw,format=YUY2,width=1920,height=1080,framerate=30/1"

# The least CPU seconds (user + system) of a pipeline with element (none: without one).
cpu_seconds() {
  local element=$1 best="" run times
  for ((run = 0; run < runs; ++run)); do
    local description="$source_caps ! fakesink"
    [[ -z $element ]] || description="$source_caps ! $element ! fakesink"
    times=$( { TIMEFORMAT='%U %S'; time gst-launch-1.0 -q $description >/dev/null; } 2>&1)
    times=$(awk '{ printf "%.3f", $1 + $2 }' <<<"$times")
    if [[ -z $best ]] || awk -v a="$times" -v b="$best" 'BEGIN { exit !(a < b) }'; then
      best=$times
    fi
  done
  echo "$best"
}

base=$(cpu_seconds "")
printf 'videotestsrc ! fakesink, 600 buffers of 1920x1080 YUY2: %s s CPU\n\n' "$base"
printf '%-10s %-42s %9s %9s %12s %12s\n' job element "CPU s" "added s" "vs bare" "vs GStreamer"
row() {  # job, Kelvo element, GStreamer element
  local kelvo gst
  kelvo=$(cpu_seconds "$2")
  gst=$(cpu_seconds "$3")
  awk -v job="$1" -v ke="$2" -v ge="$3" -v k="$kelvo" -v g="$gst" -v b="$base" 'BEGIN {
    ka = k - b; ga = g - b
    printf "%-10s %-42s %9.3f %9.3f %11.1f%% %12s\n", job, substr(ke, 1, 42), k, ka, 100 * ka / b, "-"
    ratio = ka > 0 ? sprintf("%.0fx", ga / ka) : "n/a"
    printf "%-10s %-42s %9.3f %9.3f %11.1f%% %12s\n", "", substr(ge, 1, 42), g, ga, 100 * ga / b, ratio
  }'
}
row text "kelvotext text=Kelvo x=40 y=40 size=large" "textoverlay text=Kelvo"
row clock "kelvoclock x=40 y=40 size=large" "clockoverlay"
row picture "kelvoimage location=$logo offset-x=40 offset-y=40" \
  "gdkpixbufoverlay location=$logo offset-x=40 offset-y=40"
echo
echo "added s: CPU time above the bare pipeline; vs GStreamer: how many times GStreamer's own"
echo "element adds what the Kelvo element adds (a figure below the noise reads n/a)"
