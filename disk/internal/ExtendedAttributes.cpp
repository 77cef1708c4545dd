#include "disk/internal/ExtendedAttributes.h"

#include <sys/xattr.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace veltrano {

namespace {

// The names on fd, separated by NUL as the system lists them. Retried while the list grows
// between the call that sizes it and the one that fills it.
bool ListNames(int fd, std::string* names) {
  for (;;) {
    const ssize_t size = ::flistxattr(fd, nullptr, 0);
    if (size < 0) return errno == ENOTSUP;  // a file system without attributes: none
    names->resize(static_cast<size_t>(size));
    const ssize_t filled = ::flistxattr(fd, names->data(), names->size());
    if (filled < 0 && errno != ERANGE) return false;
    if (filled < 0) continue;
    names->resize(static_cast<size_t>(filled));
    return true;
  }
}

// The value of one attribute; false with errno set (ENODATA when it went away meanwhile).
bool ValueOf(int fd, const char* name, std::string* value) {
  for (;;) {
    const ssize_t size = ::fgetxattr(fd, name, nullptr, 0);
    if (size < 0) return false;
    value->resize(static_cast<size_t>(size));
    const ssize_t filled = ::fgetxattr(fd, name, value->data(), value->size());
    if (filled < 0 && errno != ERANGE) return false;
    if (filled < 0) continue;
    value->resize(static_cast<size_t>(filled));
    return true;
  }
}

const std::string* Find(const ExtendedAttributes& attributes, const std::string& name) {
  for (const auto& [present, value] : attributes.entries)
    if (present == name) return &value;
  return nullptr;
}

}  // namespace

bool ReadAttributes(int fd, ExtendedAttributes* attributes) {
  attributes->entries.clear();
  std::string names;
  if (!ListNames(fd, &names)) return false;
  for (size_t at = 0; at < names.size(); at += std::strlen(names.c_str() + at) + 1) {
    const char* name = names.c_str() + at;
    std::string value;
    if (ValueOf(fd, name, &value))
      attributes->entries.emplace_back(name, std::move(value));
    else if (errno != ENODATA)
      return false;
  }
  std::sort(attributes->entries.begin(), attributes->entries.end());
  return true;
}

bool WriteAttributes(int fd, const ExtendedAttributes& attributes) {
  // The new file may carry some already: the folder's default ACL, a security label.
  ExtendedAttributes present;
  if (!ReadAttributes(fd, &present)) return false;
  for (const auto& [name, value] : present.entries)
    if (Find(attributes, name) == nullptr && ::fremovexattr(fd, name.c_str()) != 0 &&
        errno != ENODATA)
      return false;
  for (const auto& [name, value] : attributes.entries) {
    const std::string* now = Find(present, name);
    if (now != nullptr && *now == value) continue;
    if (::fsetxattr(fd, name.c_str(), value.data(), value.size(), 0) != 0) return false;
  }
  return true;
}

}  // namespace veltrano
