#include <libintl.h>

#include <clocale>
#include <iostream>

#include "cli/StandardOutput.h"

int main(int argc, char** argv) {
  // System reasons (strerror) inside the messages in the user's language, in UTF-8 as the
  // messages are, whatever the terminal's character set.
  std::setlocale(LC_MESSAGES, "");
  bind_textdomain_codeset("libc", "UTF-8");
  return veltrano::cli::RunWithStandardOutput(argc, argv, std::cerr);
}
