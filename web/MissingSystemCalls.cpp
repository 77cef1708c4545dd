// The calls of the Linux file layer that Emscripten's C library lacks, answered as a file
// system without those features answers them: the in-memory files have no attributes, no
// space to reserve, nothing to flush and nothing to watch, and the callers already take
// those answers (none, or "not supported").

#include <sys/types.h>

#include <cerrno>
#include <cstddef>

extern "C" {

int fallocate(int, int, off_t, off_t) {
  errno = ENOSYS;
  return -1;
}

ssize_t flistxattr(int, char*, size_t) {
  errno = ENOTSUP;
  return -1;
}

ssize_t fgetxattr(int, const char*, void*, size_t) {
  errno = ENOTSUP;
  return -1;
}

int fsetxattr(int, const char*, const void*, size_t, int) {
  errno = ENOTSUP;
  return -1;
}

int fremovexattr(int, const char*) {
  errno = ENOTSUP;
  return -1;
}

// Every write is already where it will stay: in memory.
int syncfs(int) { return 0; }

int signalfd(int, const void*, int) {
  errno = ENOSYS;
  return -1;
}

int inotify_init1(int) {
  errno = ENOSYS;
  return -1;
}

int inotify_add_watch(int, const char*, unsigned) {
  errno = ENOSYS;
  return -1;
}

int inotify_rm_watch(int, int) {
  errno = ENOSYS;
  return -1;
}

}  // extern "C"
