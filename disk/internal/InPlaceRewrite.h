#pragma once
// A save that rewrites the file itself rather than replacing it: for a file with several
// names, and for one whose owner, group, mode, ACL or attributes a replacement could not keep.

#include <string>
#include <string_view>

namespace veltrano {

// Rewrites the regular file fd (open for writing), named `name`, with bytes. The whole
// rewrite holds an exclusive flock on the file, so that two such saves never interleave.
//
// The old content is kept until the new content is on disk, in two places: in memory, put
// back when a write fails (a full disk, a size limit), and in a copy in the user's cache
// folder ($XDG_CACHE_HOME/veltrano/old-contents, else ~/.cache/veltrano/old-contents), made
// durable before the first new byte and removed once the new content is. Only a crash in
// between leaves that copy, named after the file, for the user to take back. Where the cache
// folder cannot take the copy (no home, not writable, full), the memory copy alone guards the
// save: a failing write is still undone. The rewrite is always made durable at once, since
// the copy is dropped only then. Returns 0, or the errno of the failure.
int RewriteInPlace(int fd, const std::string& name, std::string_view bytes);

}  // namespace veltrano
