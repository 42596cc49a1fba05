/*
 * Turns overlay options, as words, into a list of OverlayRequest. ParseOverlayList gathers a name
 * and its values, FindOverlayOption looks the name up in a table, and AddOverlayOption runs the
 * matching parser and adds the result. Most options add a request of their own, but all --draw
 * items share one request and all --mix streams share another, each placed where its first option
 * stood. Requests are added even when their parser fails, so the list is fit for use only if the
 * returned error text is empty.
 */
#include "overlay_options.h"

#include <array>
#include <variant>

#include "marquee_options.h"
#include "mosaic_options.h"
#include "picture_options.h"
#include "terminal_text.h"
#include "text_options.h"
#include "video_options.h"

namespace kelvo_overlay {
namespace {

// The number is how many values the option takes, and the text after it completes the "needs"
// message. A name added here also needs a branch in AddOverlayOption, which otherwise adds nothing
// and reports no error.
constexpr std::array kOverlayOptions = {
    OverlayOption{"--mosaic", 1, "LEFT,TOP,RIGHT,BOTTOM,LEVEL[,SECONDS]"},
    OverlayOption{"--text", 1, "KEY=VALUE,...,text=TEXT"},
    OverlayOption{"--clock", 1, "KEY=VALUE,..."},
    OverlayOption{"--countdown", 1, "KEY=VALUE,..."},
    OverlayOption{"--pip", 1, "SOURCE,LEFT,TOP,RIGHT,BOTTOM[,TRANSPARENCY[,KEY]]"},
    OverlayOption{"--mix", 1, "SOURCE,LEFT,TOP,RIGHT,BOTTOM[,TRANSPARENCY]"},
    OverlayOption{"--image", 2,
                  "a picture file and X,Y[,TRANSPARENCY[,WIDTH,HEIGHT[,LEFT,TOP,RIGHT,BOTTOM]]]"},
    OverlayOption{"--draw", 1, "NAME,X,Y[,KEY_TRANSPARENCY]"},
    OverlayOption{"--marquee", 1, "KEY=VALUE,...,text=TEXT"},
};

// Stacks a drawing on the one drawing overlay, made where the first --draw is.
void AddDrawing(std::vector<OverlayRequest>& overlays, const std::string& argument,
                const DrawingItem& item) {
  for (OverlayRequest& request : overlays) {
    // get_if gives null unless the request holds drawings, so the first match is the shared one.
    // Its argument grows as well, to name every --draw stacked on it.
    if (auto* drawings = std::get_if<DrawingRequest>(&request.parameters)) {
      drawings->items.push_back(item);
      request.argument += ", " + argument;
      return;
    }
  }
  overlays.push_back(OverlayRequest{argument, DrawingRequest{{item}}});
}

// Every --mix is a stream of one mixer, kept with the first --mix; the mixer is drawn under
// every other overlay.
void AddMixStream(std::vector<OverlayRequest>& overlays, const std::string& argument,
                  const MixStream& stream) {
  for (OverlayRequest& request : overlays) {
    if (auto* mix = std::get_if<MixRequest>(&request.parameters)) {
      // Unlike AddDrawing, this leaves the request's argument as the first --mix wrote it.
      mix->streams.push_back(stream);
      return;
    }
  }
  overlays.push_back(OverlayRequest{argument, MixRequest{{stream}}});
}

// Parses one value into a request of type Request and adds it.
template <typename Request, typename Parse>
std::string AddParsed(std::vector<OverlayRequest>& overlays, const std::string& argument,
                      std::string_view value, Parse parse) {
  Request request;
  std::string error = parse(value, request);
  // Added before the error is looked at; the caller has to check the returned text.
  overlays.push_back(OverlayRequest{argument, request});
  return error;
}

}  // namespace

const OverlayOption* FindOverlayOption(std::string_view name) {
  // Iterates by reference, so the returned pointer leads into the table and stays valid for the
  // whole run.
  for (const OverlayOption& option : kOverlayOptions) {
    if (name == option.name) {
      return &option;
    }
  }
  return nullptr;
}

std::string AddOverlayOption(const OverlayOption& option, std::span<const std::string_view> values,
                             std::vector<OverlayRequest>& overlays) {
  const std::string prefix = std::string(option.name) + " ";
  // values must hold as many entries as the option's value_count: the first is read here for every
  // option, the second for --image.
  const std::string argument = prefix + std::string(values[0]);
  const std::string_view name = option.name;
  std::string error;
  if (name == "--mosaic") {
    error = AddParsed<MosaicRequest>(overlays, argument, values[0], ParseMosaic);
  } else if (name == "--text") {
    error = AddParsed<TextRequest>(overlays, argument, values[0], ParseTextRequest);
  } else if (name == "--clock") {
    error = AddParsed<ClockRequest>(overlays, argument, values[0], ParseClockRequest);
  } else if (name == "--countdown") {
    error = AddParsed<CountdownRequest>(overlays, argument, values[0], ParseCountdownRequest);
  } else if (name == "--pip") {
    error = AddParsed<PipRequest>(overlays, argument, values[0], ParsePip);
  } else if (name == "--marquee") {
    error = AddParsed<MarqueeRequest>(overlays, argument, values[0], ParseMarqueeRequest);
  } else if (name == "--mix") {
    MixStream stream;
    error = ParseMixStream(values[0], stream);
    AddMixStream(overlays, argument, stream);
  } else if (name == "--image") {
    ImageRequest image;
    error = ParseImage(values[0], values[1], image);
    // Both values go into the argument, so it shows the option as it was given.
    overlays.push_back(OverlayRequest{argument + " " + std::string(values[1]), image});
  } else if (name == "--draw") {
    DrawingItem item;
    error = ParseDrawing(values[0], item);
    AddDrawing(overlays, argument, item);
  }
  // The parsers do not know the option's name, so it is put in front here: "--mosaic LEVEL 9 is
  // out of range (1 to 5)".
  return error.empty() ? std::string() : prefix + error;
}

std::string ParseOverlayList(const std::vector<std::string>& words,
                             std::vector<OverlayRequest>& overlays) {
  std::size_t index = 0;
  while (index < words.size()) {
    std::string_view name = words[index++];
    std::vector<std::string_view> values;
    // Splits at the first equals sign, so the value may hold more of them: "--clock=x=1" gives the
    // name --clock and the value "x=1".
    const std::size_t equals = name.find('=');
    if (name.starts_with("--") && equals != std::string_view::npos) {
      values.push_back(name.substr(equals + 1));
      name = name.substr(0, equals);
    }
    const OverlayOption* const option = FindOverlayOption(name);
    if (option == nullptr) {
      return Quoted(name) +
             " is not an overlay (--text, --clock, --countdown, --marquee, --mosaic, --image, "
             "--draw, --pip or --mix)";
    }
    // A value taken from after the equals sign counts toward the total, so "--image=a.bmp 10,20"
    // takes one more word. A word that starts with "--" is the next option and not a value.
    while (values.size() < static_cast<std::size_t>(option->value_count)) {
      if (index == words.size() || words[index].starts_with("--")) {
        return std::string(name) + " needs " + std::string(option->value_names);
      }
      // The views point into words, which stays unchanged while they are in use.
      values.emplace_back(words[index++]);
    }
    // Catches "--mosaic=" and empty words before a parser sees them.
    for (const std::string_view value : values) {
      if (value.empty()) {
        return std::string(name) + " needs " + std::string(option->value_names) +
               ", not an empty value";
      }
    }
    std::string error = AddOverlayOption(*option, values, overlays);
    // Stops at the first error, with the requests of the earlier options still in overlays.
    if (!error.empty()) {
      return error;
    }
  }
  return {};
}

}  // namespace kelvo_overlay
