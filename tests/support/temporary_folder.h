// A fresh folder for the files a test or benchmark makes, removed with all it holds when the
// object goes, however the test ends.
#pragma once

#include <filesystem>
#include <string>

namespace vornic::testsupport {

class TemporaryFolder {
 public:
  // Under the system's temporary directory, named prefix-XXXXXX; throws std::runtime_error when
  // it cannot be made.
  explicit TemporaryFolder(const std::string& prefix = "vornic");
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  const std::filesystem::path& path() const { return folder; }
  std::filesystem::path operator/(const std::filesystem::path& name) const { return folder / name; }

 private:
  std::filesystem::path folder;
};

}  // namespace vornic::testsupport
