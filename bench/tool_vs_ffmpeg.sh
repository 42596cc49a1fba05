#!/usr/bin/env bash
# Times kelvo-overlay against FFmpeg's own command-line tool on the same job: a 1080p H.264
# input, a whole-frame mosaic of 16-pixel blocks (FFmpeg: the pixelize filter with 16x16
# blocks), written as H.264 through libx264 with the same settings, as raw YUY2 and as Y4M.
# Whole processes, timed several times each; prints the median times and their ratio
# (kelvo-overlay / ffmpeg; below 1 is faster).
#   bench/tool_vs_ffmpeg.sh [RUNS]   (default 5; KELVO_JOBS limits the build's jobs)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
runs=${1:-5}
jobs=${KELVO_JOBS:-$(nproc 2>/dev/null || echo 2)}

if ! command -v ffmpeg >/dev/null; then
  echo "installing Debian's ffmpeg"
  sudo=()
  [[ $(id -u) -eq 0 ]] || sudo=(sudo)
  "${sudo[@]}" apt-get update -q
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends ffmpeg
fi

tool=$root/build/linux/bin/kelvo-overlay
cmake -S "$root" -B "$root/build/linux" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DKELVO_BUILD_TOOLS=ON >/dev/null
ninja -C "$root/build/linux" -j "$jobs" kelvo-overlay >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
input=$work/input.mp4
echo "making a 1080p input (300 frames of H.264)"
ffmpeg -nostdin -hide_banner -loglevel error -f lavfi -i testsrc2=size=1920x1080:rate=30 \
  -frames:v 300 -c:v libx264 -preset veryfast -pix_fmt yuv420p "$input"

ffmpeg_run=(ffmpeg -nostdin -hide_banner -loglevel error -y -i "$input" -vf pixelize=w=16:h=16)
tool_run=("$tool" -y -i "$input" --mosaic 0,0,1919,1079,3)
x264=(libx264 veryfast 23)

# Seconds the command takes, its output sent to standard output going to /dev/null.
seconds() {
  local start end
  start=$(date +%s.%N)
  "$@" >/dev/null 2>"$work/stderr" || { cat "$work/stderr" >&2; return 1; }
  end=$(date +%s.%N)
  awk -v start="$start" -v end="$end" 'BEGIN { printf "%.3f\n", end - start }'
}

median() {
  sort -g | awk '{ values[NR] = $1 } END { print (NR % 2) ? values[(NR + 1) / 2] : (values[NR / 2] + values[NR / 2 + 1]) / 2 }'
}

# case name, then the tool's extra arguments, "--", then ffmpeg's extra arguments.
compare() {
  local name=$1
  shift
  local tool_args=() ffmpeg_args=()
  while [[ $1 != -- ]]; do
    tool_args+=("$1")
    shift
  done
  shift
  ffmpeg_args=("$@")
  local tool_times=() ffmpeg_times=() run
  for ((run = 0; run < runs; ++run)); do
    # Alternate the two, so that a change in the machine's load touches both alike.
    tool_times+=("$(seconds "${tool_run[@]}" "${tool_args[@]}")")
    ffmpeg_times+=("$(seconds "${ffmpeg_run[@]}" "${ffmpeg_args[@]}")")
  done
  local tool_median ffmpeg_median
  tool_median=$(printf '%s\n' "${tool_times[@]}" | median)
  ffmpeg_median=$(printf '%s\n' "${ffmpeg_times[@]}" | median)
  printf '%-28s %8.2f s %8.2f s %8.2fx\n' "$name" "$tool_median" "$ffmpeg_median" \
    "$(awk -v tool="$tool_median" -v ffmpeg="$ffmpeg_median" 'BEGIN { print tool / ffmpeg }')"
}

printf '\n%-28s %10s %10s %9s\n' "case ($runs runs, median)" kelvo ffmpeg ratio
compare "x264 veryfast crf 23" \
  --codec "${x264[0]}" --preset "${x264[1]}" --crf "${x264[2]}" -o "$work/tool.mp4" -- \
  -c:v "${x264[0]}" -preset "${x264[1]}" -crf "${x264[2]}" -pix_fmt yuv420p "$work/ffmpeg.mp4"
compare "raw YUY2 to a pipe" -o - -- -f rawvideo -pix_fmt yuyv422 -
compare "Y4M file" -o "$work/tool.y4m" -- -pix_fmt yuv420p "$work/ffmpeg.y4m"
