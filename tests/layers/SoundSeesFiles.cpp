// Must not build: the format layer knows no files.
#include "files/Operations.h"
