/*
 * Builds the two texts the tool shows about itself: a fixed usage text, and a version text put
 * together anew on each call. The usage text is one literal and depends on nothing at run time,
 * while the version text asks the FFmpeg libraries for their numbers and passes each number
 * through the same small formatter. Both come back as strings the caller owns and nothing is
 * printed here, so the caller chooses the stream. No state is kept between calls, and the two
 * functions can be called in any order. Both texts already end in a line break, so a caller need
 * not add one.
 */
#include "help_text.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libswscale/swscale.h>
}

namespace kelvo_overlay {
namespace {

// Turns the single number an FFmpeg library reports into readable text. The number is packed: the
// micro part is the lowest 8 bits, the minor part the next 8 and the major part whatever lies
// above them, and the three macros shift and mask these out. For example 0x010A64 splits into
// 0x01, 0x0A and 0x64, so the name "libx" with that number gives "libx 1.10.100". The parts are
// printed in decimal without leading zeros, so two versions must be compared part by part and not
// as text: 1.10.100 is newer than 1.9.100. The name must not be null.
std::string LibraryVersion(const char* name, unsigned version) {
  // The name is made a std::string first because the + chain runs from left to right and needs a
  // string object on one side of each step; a plain const char* followed by " " would not compile.
  // The numeric parts go through std::to_string for a similar reason: adding an integer to a
  // string literal would move the pointer instead of appending digits. The result has neither a
  // comma nor a line break, since the caller puts the separators between the libraries.
  return std::string(name) + " " + std::to_string(AV_VERSION_MAJOR(version)) + "." +
         std::to_string(AV_VERSION_MINOR(version)) + "." +
         std::to_string(AV_VERSION_MICRO(version));
}

}  // namespace

// Limits and defaults are typed into the text as plain characters, so a change to one where the
// options are parsed has to be repeated here by hand. The examples lean on the defaults too. The
// test pattern runs 150 frames at 25 a second, 6 seconds, so --still 60 and --still 30 name frames
// that exist (0 to 149). At 1280x720 the clock anchored right at x=1260 ends 20 pixels from the
// edge, and the ticker's clip of rows 660 to 719 is the last 60 rows. A new default size, rate or
// length means going through the examples again.
std::string HelpText() {
  // A raw string literal: what stands between the parentheses is printed as it is, line breaks,
  // indentation and backslashes included. That is why the backslashes that continue the long
  // examples reach the terminal and are not taken as escapes or line joins. The text starts right
  // after the opening parenthesis, so there is no blank line at the top. It ends at the first
  // closing parenthesis followed directly by a double quote; an edit that puts these two
  // characters side by side, say a quoted phrase ending in a bracket, would cut the literal short.
  // Such text needs a delimiter of its own, as in R"x(...)x".
  return R"(Usage: kelvo-overlay [INPUT] [OVERLAY...] OUTPUT...

Draws Kelvo's overlays into every frame of a video, in the order given (later ones on top,
all of them through one overlay manager; the --mix streams under them and the marquees over
them), and writes the result.
Frames are YUY2 (packed 4:2:2: bytes Y0 U Y1 V for each pair of pixels).

Input (the built-in test pattern when none is given):
  -i, --input FILE    read a video file through FFmpeg; its main video stream gets the
                      overlays, and its audio, subtitle and data streams are copied into
                      an output file whose container takes them (a notice names those it
                      cannot take)
  --no-audio          leave the input's audio, subtitle and data streams out
  --no-autorotate     draw on the input file's pictures as stored and keep its display
                      matrix; by default, as FFmpeg does, pictures are turned upright by the
                      matrix (quarter and half turns, mirrors) before the overlays draw, and
                      the output has no matrix. Second videos are always turned upright
  -i -                read raw YUY2 frames from standard input, rows packed without
                      padding; needs --size
  --size WxH          frame size of the test pattern or of raw input, each side 1 to 16384
                      pixels; the width must be even (default 1280x720)
  --fps RATE          frames per second of the test pattern or of raw input: a number
                      (25, 29.97) or a fraction (30000/1001), above 0 and at most 1000
                      (default 25)
  --frames N          frames of the test pattern (default 150); for the other inputs, the
                      most frames to process (default: all)

Live input (a network stream or a capture device, read as it comes):
  -i ADDRESS          udp://, rtp://, srt://, rtmp://, tcp://, http:// or https://, as
                      FFmpeg's protocols take them (e.g. udp://127.0.0.1:5000 listens there)
  -f FORMAT           before -i: the input's format or device, e.g. -f v4l2 -i /dev/video0
                      A live input implies --realtime: clocks show the true time. An input
                      that sends nothing for a second is reported and waited for; after
                      --input-timeout it is opened again, up to --reconnect times, and
                      then the run ends (status 1) with finished outputs
  --reconnect N       attempts to open a live input again (0 to 1000, default 3)
  --input-timeout S   seconds without data before a live input is opened again (1 to
                      3600, default 5)

Overlays (each option adds one; repeat them for more):
  --mosaic LEFT,TOP,RIGHT,BOTTOM,LEVEL[,SECONDS]
                      pixelates the rectangle from column LEFT, row TOP to column RIGHT,
                      row BOTTOM (all included; -65535 to 65535) into flat blocks of 4, 8, 16,
                      24 or 32 pixels for LEVEL 1 to 5. LEFT and RIGHT widen to whole pixel
                      pairs; parts outside the frame are left out. Shown for SECONDS of
                      video from the start, or for good with -1 (the default).
  --text KEY=VALUE,...,text=TEXT
                      a line of text (UTF-8, at most 259 UTF-16 units); text= comes last
                      and takes the rest of the value, commas included; or file=PATH
                      instead of text=: the first line of that file, shown again whenever
                      the file is replaced (by rename, or written and closed), for live
                      scores and titles
  --clock KEY=VALUE,...
                      the local time; date=yes puts the date before it, hours=12 gives
                      12-hour time with AM or PM
  --countdown KEY=VALUE,...
                      the time left in a schedule of periods, under a clock line:
                      period=START+SECONDS (repeatable, at most 100; START is now, HH:MM:SS
                      today or YYYY-MM-DDTHH:MM:SS, local time), clock=no drops the clock
                      line, line=left|center|right places the countdown under it, date=
                      and hours= as for --clock
                      Settings of all three: x=, y= the anchor point (y the top row;
                      default 16,16), anchor=left|center|right (what x is), color=RRGGBB
                      (default ffffff), transparency=0..100 of the box behind the text
                      (text 50, clock and countdown 100: no box), size=small|large (from
                      the frame width), font=FACE and height=PIXELS for a font of its own,
                      seconds=N or -1 (default) as for --mosaic.
  --pip SOURCE,LEFT,TOP,RIGHT,BOTTOM[,TRANSPARENCY[,KEY]]
                      shows a second video scaled into the rectangle: SOURCE is a video
                      file or "pattern", the test pattern in other colours at 25 frames a
                      second (./pattern for a file of that name). Each of its frames shows
                      from its own time (from its first frame) against the main video's
                      until the next one is due, and its last frame stays once it ends, as
                      with FFmpeg's overlay filter. TRANSPARENCY is the percent of the main video that shows
                      through (0 to 100, default 0). KEY, as Y:U:V:TOLERANCE (each 0 to
                      255), hides the source's pixels within TOLERANCE of that colour.
  --mix SOURCE,LEFT,TOP,RIGHT,BOTTOM[,TRANSPARENCY]
                      adds a stream to one mixer that draws all --mix streams under every
                      other overlay, later ones on top; sources as for --pip; each side of
                      the rectangle 80 to 4015 pixels.
  --scale-filter fast|balanced|best
                      how --pip and --mix videos are scaled: balanced (default) averages
                      the source's pixels when shrinking and interpolates bilinearly when
                      growing; fast interpolates both ways (aliases when shrinking); best
                      is bicubic (slowest)
  --image FILE X,Y[,TRANSPARENCY[,WIDTH,HEIGHT[,LEFT,TOP,RIGHT,BOTTOM]]]
                      shows a picture file (PNG, JPEG, BMP, GIF, TIFF, WebP, ICO) with its
                      top-left corner at X,Y (X rounded down to even) for good, its own alpha
                      kept; TRANSPARENCY 0 to 100 percent of the video shows through it
                      (default 0). WIDTH,HEIGHT scale it (0,0: its own size, the width
                      rounded down to even); LEFT,TOP,RIGHT,BOTTOM crop it first (inclusive
                      pixels of the file)
  --draw NAME,X,Y[,KEY_TRANSPARENCY]
                      draws one of the tool's own drawings, made with cairo as a host would:
                      badge (a recording badge on magenta) or lower-third (a caption on a
                      navy panel), at X,Y. Each drawing's background colour is its key:
                      KEY_TRANSPARENCY percent of the video shows through it (badge 100,
                      lower-third 40 unless given). All --draw options stack on one drawing
                      overlay, later ones on top
  --marquee KEY=VALUE,...,text=TEXT
                      a text (UTF-8, at most 1000 UTF-16 units) scrolling through a clipping
                      rectangle, moved by the video's frame times: direction=left (default),
                      right, up or down; speed=PIXELS per frame (up to two decimals) or
                      time=MS for the whole way, one of the two; delay=MS before it shows; x=,
                      y= where it starts (default: just outside the rectangle on the side it
                      comes in by, at its top or left); clip=LEFT:TOP:RIGHT:BOTTOM (inclusive;
                      RIGHT or BOTTOM 0 reach the frame's edge; default the whole frame);
                      color=RRGGBB (default ffffff), transparency=0..100; box=RRGGBB|none
                      (default none) behind the text and box-transparency=0..100;
                      outline=RRGGBB with outline-width=0..10 (2 when only the colour is
                      given); slope=N thousandths of a pixel sideways per pixel (2147483647
                      and -2147483648 move straight across); priority=N (the lower lies on
                      top; default 0); font=FACE and height=PIXELS (default 32). A marquee
                      hides once it has left its rectangle or its time is up. Marquees are
                      drawn over every other overlay, with the library's logo (QuenloLogo.bmp
                      beside it) over them

Output (at least one; -o and --still can be given together):
  -o, --output FILE   write a video file; the container and codec follow the file name
                      (.mp4: H.264 with libx264; .mkv, .avi, .webm, .y4m...: the
                      container's usual codec). Frame times, aspect ratio, colour
                      description and field order are kept (the display matrix too with
                      --no-autorotate), and the input's pixel format where the encoder
                      takes it (else a notice names the one used); the test pattern and
                      raw input are encoded in yuv420p
  -o ADDRESS -f FORMAT
                      send a live stream: a network address as for -i with its container
                      after it (-f mpegts, flv or rtp), e.g.
                      -o udp://127.0.0.1:6000 -f mpegts or -o rtmp://server/app -f flv
  -o -                write raw YUY2 frames to standard output
  --still N FILE      write frame N (counted from 0) as an image: PNG for a name ending in
                      .png, JPEG for .jpg or .jpeg; repeat it for more frames
  -y, --overwrite     overwrite output files that exist
  -n, --no-overwrite  never overwrite a file; without -y or -n the tool asks on a
                      terminal and refuses otherwise

Encoding of -o FILE:
  --codec NAME        the FFmpeg encoder, e.g. libx264, libx265, ffv1, mpeg4
  --crf N             constant rate factor of the encoder (0 to 63; lower is better)
  --bitrate B         bits per second instead, e.g. 4000000, 4000k or 4M
  --preset P          the encoder's speed preset, e.g. ultrafast or slow for libx264
  --pix-fmt F         the pixel format to encode, e.g. yuv420p or yuv422p10le

Changes while the video runs:
  --control FILE      overlay lines applied again whenever FILE is replaced (write a new
                      file and rename it into place; a file is read only once complete).
                      One overlay a line: KIND id=NAME,SETTINGS for text, clock, countdown
                      and marquee (e.g. marquee id=ticker,speed=3,y=680,text=News) or KIND
                      id=NAME VALUES for image and mosaic (e.g. image id=logo logo.png
                      40,40); remove id=NAME, blank lines and # comments. The whole file is
                      made ready off the video's path and switched in between two frames:
                      changed lines change, new ids appear, missing ids go, unchanged ones
                      (a moving ticker) go on. A file that does not parse, or that the
                      library refuses, is reported once and the overlays stay. They lie over
                      the command line's overlays, under its marquees and the logo

Look:
  --look quality      the default: colours converted into the input's own colour space
                      (its matrix, limited range), averaged mosaic blocks,
                      anti-aliased text, marquees moving a pixel at a time
  --look exact        the overlays exactly as the library draws them by default

Other options:
  -v, --verbose       show FFmpeg's own messages
  -h, --help          show this help and exit
  --version           show the version and exit

Time (display times, clocks and countdowns):
  --start-time "YYYY-MM-DD HH:MM:SS"
                      the local time of the first frame (default: the moment the run
                      starts); clocks show it plus the video's time
  --realtime          run overlays on the real clock instead, as for a live source
                      (marquees still move by the frames' own times)

Overlays run on the video's own time: a timed overlay covers SECONDS of video from the first
frame, whatever the speed of the run, and every run gives the same frames.

Values may also be attached with =, as in --size=640x360. Ctrl-C stops the run and still
closes the outputs properly.

A line at the end sums up the run: frames, time, frames per second and warnings. An
input that breaks off, or ends before the length it declares, still gives finished outputs
with every frame before the break (a warning names the count, and the exit status is 1).
Damage the decoder concealed is reported once at the end. A frame width that YUY2 cannot
hold (odd) gets one more column for the overlays, which the output leaves out again.

Exit status: 0 done; 1 a runtime failure (an input that cannot be read or breaks off, an
output that cannot be written or exists already); 2 bad usage; 130 interrupted by Ctrl-C
(SIGINT); 143 terminated (SIGTERM).

Examples:
  kelvo-overlay --mosaic 100,100,499,399,3 -o pattern.mp4 --still 60 frame.png
      the test pattern with a mosaic of 16-pixel blocks, as a video and one frame
  kelvo-overlay -i input.mkv --mosaic 0,0,319,179,5,10 -o output.mp4
      pixelates the top-left corner of a video for its first 10 seconds
  kelvo-overlay --text "x=40,y=600,size=large,color=ffcc00,text=Live, from Kelvo" -o text.mp4
      a line of yellow text on a half-transparent box
  kelvo-overlay --clock x=1260,y=16,anchor=right,date=yes,hours=12 -o clock.mp4
      the date and 12-hour time in the top-right corner
  kelvo-overlay --countdown x=16,y=16,transparency=40,period=now+90,line=center -o cd.mp4
      90 seconds counting down from the start, under the local time
  kelvo-overlay -i main.mkv --pip guest.mkv,960,40,1239,197,0,16:128:128:8 -o output.mp4
      a second video in the top-right corner, its black left out
  kelvo-overlay --image logo.png 20,20,30 --draw badge,1100,20 \
      --draw lower-third,40,560 --still 30 frame.png
      a logo at 30 percent transparency, a recording badge and a caption on the pattern
  kelvo-overlay --marquee "clip=0:660:1279:719,y=668,speed=3,box=102040,outline=000000,\
      height=40,text=Breaking: Kelvo marquees scroll over the logo" -o ticker.mp4
      a news ticker along the bottom, scrolling left 3 pixels a frame
  ffmpeg -i in.mp4 -f rawvideo -pix_fmt yuyv422 - |
    kelvo-overlay -i - --size 1920x1080 --fps 30 --mosaic 800,400,1119,679,4 -o - |
    ffplay -f rawvideo -pixel_format yuyv422 -video_size 1920x1080 -
      raw frames through a pipe
)";
}

// Reports the libraries that are loaded while the tool runs. The four version functions are calls
// into the libraries themselves, unlike the version macros in FFmpeg's headers, which are fixed
// when the tool is compiled. With shared libraries the two can differ after FFmpeg is updated, and
// the loaded one is what matters when a codec or container behaves differently. The text has two
// lines: the tool's name and version, then the four libraries separated by commas. Another library
// belongs in the second line, with its header included at the top and its version function passed
// to LibraryVersion.
std::string VersionText() {
  // KELVO_OVERLAY_VERSION has to expand to a quoted string literal: the compiler joins it with the
  // literals on both sides, with no + between them. A bare number such as 1.2 would not compile
  // here. The joined literal can be followed by + only because LibraryVersion returns a
  // std::string; two literals with a + between them would not compile, so keep a string object
  // among the first two operands when reordering the parts.
  return "kelvo-overlay " KELVO_OVERLAY_VERSION "\n" +
         LibraryVersion("libavformat", avformat_version()) + ", " +
         LibraryVersion("libavcodec", avcodec_version()) + ", " +
         LibraryVersion("libavutil", avutil_version()) + ", " +
         LibraryVersion("libswscale", swscale_version()) + "\n";
}

}  // namespace kelvo_overlay
