#pragma once
// What a call threw: the error class of the system and the message, for tables of cases.

#include <functional>
#include <ostream>
#include <string>

#include "sound/Errors.h"

namespace veltrano::test {

struct Thrown {
  std::string errorClass;  // "none" when nothing was thrown
  std::string message;

  bool operator==(const Thrown&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Thrown& thrown) {
  return out << thrown.errorClass << ": " << thrown.message;
}

// The most derived error class of the system that error is.
inline std::string ErrorClassOf(const Exception& error) {
  if (dynamic_cast<const NSFUnDefinedInstructionException*>(&error))
    return "NSFUnDefinedInstructionException";
  if (dynamic_cast<const DuplicationLabelDefineException*>(&error))
    return "DuplicationLabelDefineException";
  if (dynamic_cast<const UndeclaredLabelException*>(&error)) return "UndeclaredLabelException";
  if (dynamic_cast<const NoEndInstructionException*>(&error)) return "NoEndInstructionException";
  if (dynamic_cast<const ConvertException*>(&error)) return "ConvertException";
  if (dynamic_cast<const InvalidNsfException*>(&error)) return "InvalidNsfException";
  if (dynamic_cast<const FileException*>(&error)) return "FileException";
  return "Exception";
}

inline Thrown ThrownBy(const std::function<void()>& call) {
  try {
    call();
  } catch (const Exception& error) {
    return {ErrorClassOf(error), error.what()};
  }
  return {"none", ""};
}

}  // namespace veltrano::test
