// Must not build: the decoders' jump table is no business of the layers above.
#include "sound/internal/JumpTargets.h"
