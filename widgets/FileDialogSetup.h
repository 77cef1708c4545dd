#pragma once

namespace veltrano {

// One file dialog of a window: its name, its filter as "text|pattern" and the
// extension appended to a name typed without one (empty for none).
struct FileDialogSetup {
  const char* name;
  const char* filter;
  const char* defaultExtension;
};

}  // namespace veltrano
