#pragma once
// The extended attributes of an open file, its access ACL among them: the system keeps that
// as the attribute system.posix_acl_access, so copying the attributes copies the ACL.

#include <string>
#include <utility>
#include <vector>

namespace veltrano {

// Name and value of each attribute, sorted by name.
struct ExtendedAttributes {
  std::vector<std::pair<std::string, std::string>> entries;
  bool operator==(const ExtendedAttributes&) const = default;
};

// The attributes the process may see on fd; none where the file system has none. False
// with errno set.
bool ReadAttributes(int fd, ExtendedAttributes* attributes);

// Gives fd exactly these attributes: each is set, and any other it carries is removed. The
// ACL rewrites the group bits of the mode, so the mode is to be set before. False with errno
// set.
bool WriteAttributes(int fd, const ExtendedAttributes& attributes);

}  // namespace veltrano
