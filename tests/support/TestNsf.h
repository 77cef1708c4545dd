#pragma once
// Small NSF images of the Rockman 3-6 layout, built in code.

#include <initializer_list>
#include <string>
#include <vector>

#include "sound/RockmanNsfConst.h"

namespace veltrano::test {

class TestNsf {
 public:
  // A zero-filled image of `size` bytes with an NSF header.
  explicit TestNsf(size_t size = 0x1000);

  // Track count, definition table address and track addresses.
  TestNsf& Table(int modDefAddress, const std::vector<int>& trackAddresses);
  // Bytes placed at a sound-data address.
  TestNsf& At(int address, std::initializer_list<int> bytes);
  TestNsf& At(int address, const Bytes& bytes);

  const Bytes& image() const { return image_; }
  Bytes& image() { return image_; }
  void Save(const std::string& path) const;

 private:
  Bytes image_;
};

// Bytes of a file, and writing bytes or text to a file.
Bytes ReadFileBytes(const std::string& path);
std::string ReadFileText(const std::string& path);
void WriteFileText(const std::string& path, const std::string& text);

}  // namespace veltrano::test
