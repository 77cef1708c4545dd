// Builds: what every layer shows the layers above it.
#include "disk/WholeFile.h"
#include "files/Operations.h"
#include "sound/SoundAreaMap.h"
