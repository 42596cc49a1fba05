// kelvo-overlay: draws Kelvo's overlays into video. See HelpText() for the command line.
#include <cstdio>
#include <exception>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "ffmpeg_log.h"
#include "help_text.h"
#include "options.h"
#include "pipeline.h"
#include "terminal_text.h"
#include "tool_error.h"

namespace {

// Every failure ends the run with this one line on standard error.
void ReportError(std::string_view message) {
  const std::string line = "kelvo-overlay: " + kelvo_overlay::OneLine(message) + "\n";
  std::fputs(line.c_str(), stderr);
}

}  // namespace

// Each outcome becomes an exit status here. The handlers run from specific to general, because the
// first match wins: ToolError brings its own status, and bad_alloc must come before its base
// std::exception to get its own message.
int main(int argc, char** argv) {
  using namespace kelvo_overlay;
  try {
    std::vector<std::string> arguments;
    // Starts at 1, as argv[0] is the program's name.
    for (int index = 1; index < argc; ++index) {
      arguments.emplace_back(argv[index]);
    }
    const ParseOutcome outcome = ParseOptions(arguments);
    if (!outcome.ok()) {
      ReportError(outcome.error);
      return kExitBadArgument;
    }
    // Help is tested first, so it wins when both help and version are asked for; neither starts
    // the pipeline.
    if (outcome.options.show_help) {
      std::fputs(HelpText().c_str(), stdout);
      return kExitSuccess;
    }
    if (outcome.options.show_version) {
      std::fputs(VersionText().c_str(), stdout);
      return kExitSuccess;
    }
    // Done before the pipeline starts, so that the verbose choice holds for its whole run.
    RouteFfmpegLog(outcome.options.verbose);
    return RunPipeline(outcome.options);
  } catch (const ToolError& error) {
    ReportError(error.what());
    return error.exit_status();
  } catch (const std::bad_alloc&) {
    ReportError("out of memory");
    return kExitRuntimeFailure;
  } catch (const std::exception& error) {
    ReportError(error.what());
    return kExitRuntimeFailure;
  }
}
