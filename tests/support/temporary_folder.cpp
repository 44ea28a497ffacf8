/*
 * Creates a uniquely named folder and deletes it on destruction, ignoring errors there because a
 * destructor must not throw.
 */
#include "support/temporary_folder.h"

#include <stdlib.h>
#include <unistd.h>  // mkdtemp on macOS

#include <stdexcept>

namespace vornic::testsupport {

TemporaryFolder::TemporaryFolder(const std::string& prefix) {
  // A mutable string, since mkdtemp writes the final name into it.
  std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make " + pattern);
  folder = pattern;
}

TemporaryFolder::~TemporaryFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}

}  // namespace vornic::testsupport
