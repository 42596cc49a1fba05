#!/usr/bin/env bash
# CPU time of whole GStreamer pipelines over 600 buffers of 1080p YUY2: videotestsrc into
# fakesink alone, then with each Kelvo element and with GStreamer's own element doing the same
# visible job (textoverlay, clockoverlay, gdkpixbufoverlay). Each pipeline runs several times
# over 600 buffers and over 1 and keeps its least CPU time (user + system), so start-up and the
# cost of each further buffer stand apart; prints each element's added cost and the ratios
# against the bare pipeline and against GStreamer's element, all from this one run.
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
frame_caps="video/x-raw,format=YUY2,width=1920,height=1080,framerate=30/1"

# The least CPU seconds (user + system) of a pipeline of buffers frames with element (none:
# without one).
cpu_seconds() {
  local element=$1 buffers=$2 best="" run times
  local caps="videotestsrc num-buffers=$buffers ! $frame_caps"
  for ((run = 0; run < runs; ++run)); do
    local description="$caps ! fakesink"
    [[ -z $element ]] || description="$caps ! $element ! fakesink"
    times=$( { TIMEFORMAT='%U %S'; time gst-launch-1.0 -q $description >/dev/null; } 2>&1)
    times=$(awk '{ printf "%.3f", $1 + $2 }' <<<"$times")
    if [[ -z $best ]] || awk -v a="$times" -v b="$best" 'BEGIN { exit !(a < b) }'; then
      best=$times
    fi
  done
  echo "$best"
}

# "whole startup" for a pipeline: CPU seconds over 600 buffers and over 1 buffer.
measure() { echo "$(cpu_seconds "$1" 600) $(cpu_seconds "$1" 1)"; }

read -r base base_start <<<"$(measure "")"
printf 'videotestsrc ! fakesink, 600 buffers of 1920x1080 YUY2: %s s CPU (%s s for 1 buffer)\n\n' \
  "$base" "$base_start"
printf '%-8s %-34s %8s %8s %10s %10s %8s %9s\n' job element "600 s" "1 s" "us/buf" \
  "added us" "vs bare" "vs GStr."
row() {  # job, Kelvo element, GStreamer element
  local kelvo kelvo_start gst gst_start
  read -r kelvo kelvo_start <<<"$(measure "$2")"
  read -r gst gst_start <<<"$(measure "$3")"
  awk -v job="$1" -v ke="$2" -v ge="$3" -v k="$kelvo" -v ks="$kelvo_start" -v g="$gst" \
    -v gs="$gst_start" -v b="$base" -v bs="$base_start" 'BEGIN {
    bb = (b - bs) / 599 * 1e6; kb = (k - ks) / 599 * 1e6; gb = (g - gs) / 599 * 1e6
    ka = kb - bb; ga = gb - bb
    printf "%-8s %-34s %8.3f %8.3f %10.1f %10.1f %7.1f%% %9s\n", job, substr(ke, 1, 34), k, ks, kb, ka, 100 * ka / bb, "-"
    ratio = ka >= 2 ? sprintf("%.0fx", ga / ka) : "n/a"
    printf "%-8s %-34s %8.3f %8.3f %10.1f %10.1f %7.1f%% %9s\n", "", substr(ge, 1, 34), g, gs, gb, ga, 100 * ga / bb, ratio
  }'
}
row text "kelvotext text=Kelvo x=40 y=40 size=large" "textoverlay text=Kelvo"
row clock "kelvoclock x=40 y=40 size=large" "clockoverlay"
row picture "kelvoimage location=$logo offset-x=40 offset-y=40" \
  "gdkpixbufoverlay location=$logo offset-x=40 offset-y=40"
echo
echo "600 s, 1 s: CPU seconds of the whole pipeline over 600 buffers and over 1 (start-up:"
echo "loading libraries and fonts); us/buf: the difference per further buffer; added us: that"
echo "above the bare pipeline; vs bare: added per buffer against the bare pipeline's per buffer;"
echo "vs GStr.: how many times GStreamer's own element adds what the Kelvo element adds (n/a:"
echo "the Kelvo element adds under 2 us, within the noise)"
