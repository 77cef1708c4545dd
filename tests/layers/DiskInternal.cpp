// Must not build: the temporary-file bookkeeping belongs to the careful saves alone.
#include "disk/internal/PendingTemporary.h"
