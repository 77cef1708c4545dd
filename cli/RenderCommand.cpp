#include <cstdlib>
#include <ostream>
#include <string>

#include "cli/CommandImpl.h"
#include "files/Operations.h"
#include "play/RenderSong.h"
#include "play/WavRender.h"

namespace veltrano::cli {

namespace {

bool AllDigits(const std::string& text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// Decimal digits only; a number too long for int is out of every song range anyway.
int SongArgument(const std::string& text) {
  if (!AllDigits(text)) throw UsageError{"SONG '" + text + "' is not a decimal number"};
  return text.size() > 9 ? -1 : std::stoi(text);
}

// Digits with at most one decimal point ("90", "2.5"), above zero.
double SecondsArgument(const std::string& text) {
  const UsageError wrong{"SECONDS '" + text + "' is not a number of seconds above 0"};
  const size_t point = text.find('.');
  const std::string whole = text.substr(0, point);
  const std::string fraction = point == std::string::npos ? "0" : text.substr(point + 1);
  if (!AllDigits(whole) || !AllDigits(fraction)) throw wrong;
  const double seconds = std::strtod(text.c_str(), nullptr);
  if (!(seconds > 0)) throw wrong;
  return seconds;
}

}  // namespace

// The image as loaded is what is heard: the same bytes the window's player gets.
void Render(const Args& args, std::ostream& out, std::ostream& err) {
  const int song = SongArgument(args[1]);
  const double seconds = args.size() > 3 ? SecondsArgument(args[3]) : kDefaultRenderSeconds;
  Show(OpenNsf(args[0]), out);
  Show(RenderLoadedSong(song, seconds, args[2]), out, err);
}

}  // namespace veltrano::cli
