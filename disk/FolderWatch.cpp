#include "disk/FolderWatch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <set>
#include <system_error>

namespace veltrano {

namespace {

constexpr uint32_t kChanges = IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE | IN_DELETE;

// One spelling for a path however it was reached, so that a folder's event and a listed
// name meet.
std::string Normal(const std::string& path) {
  return std::filesystem::absolute(path).lexically_normal().string();
}

std::string FolderOf(const std::string& normal) {
  return std::filesystem::path(normal).parent_path().string();
}

void Add(std::vector<std::string>& changed, const std::string& file) {
  if (std::find(changed.begin(), changed.end(), file) == changed.end()) changed.push_back(file);
}

}  // namespace

FolderWatch::FolderWatch() : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
  if (fd_ < 0) throw std::system_error(errno, std::generic_category(), "inotify");
}

FolderWatch::~FolderWatch() { ::close(fd_); }

void FolderWatch::Watch(const std::vector<std::string>& files) {
  files_.clear();
  std::set<std::string> folders;
  for (const std::string& file : files) {
    const std::string normal = Normal(file);
    files_.emplace(normal, file);
    folders.insert(FolderOf(normal));
  }
  for (auto it = folders_.begin(); it != folders_.end();) {
    if (folders.count(it->second) > 0) {
      ++it;
      continue;
    }
    ::inotify_rm_watch(fd_, it->first);
    it = folders_.erase(it);
  }
  for (const std::string& folder : folders) WatchFolder(folder);
}

void FolderWatch::WatchFolder(const std::string& folder) {
  const int wd = ::inotify_add_watch(fd_, folder.c_str(), kChanges | IN_ONLYDIR);
  if (wd >= 0) folders_[wd] = folder;
}

void FolderWatch::Note(int wd, const char* name, std::vector<std::string>& changed) const {
  const auto folder = folders_.find(wd);
  if (folder == folders_.end()) return;  // a folder dropped since
  const auto file = files_.find((std::filesystem::path(folder->second) / name).string());
  if (file != files_.end()) Add(changed, file->second);
}

std::vector<std::string> FolderWatch::TakeChanges() {
  std::vector<std::string> changed;
  alignas(inotify_event) char buffer[16384];
  for (;;) {
    const ssize_t size = ::read(fd_, buffer, sizeof buffer);
    if (size < 0 && errno == EINTR) continue;
    if (size <= 0) return changed;  // EAGAIN: nothing more pending
    for (ssize_t at = 0; at < size;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      if ((event->mask & IN_Q_OVERFLOW) != 0)
        for (const auto& file : files_) Add(changed, file.second);
      if (event->len > 0) Note(event->wd, event->name, changed);
    }
  }
}

}  // namespace veltrano
