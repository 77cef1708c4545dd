// Must not build: the loaded image is reached through the operations.
#include "files/internal/NsfFile.h"
