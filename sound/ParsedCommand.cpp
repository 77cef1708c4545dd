#include "sound/ParsedCommand.h"

namespace veltrano {

namespace {

ParsedCommandRecord parsedCommand;

}  // namespace

ParsedCommandRecord& ParsedCommand() { return parsedCommand; }

}  // namespace veltrano
