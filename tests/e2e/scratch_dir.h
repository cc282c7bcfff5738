// A save directory of a test's own under the system's temporary directory, removed at the
// end, and a file settings backend on it with a short write-behind delay.
#pragma once

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>

#include "engine/core/file_settings_backend.h"

namespace e2e {

struct ScratchDir {
  ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "mergerun-e2e-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path = pattern;
  }
  ~ScratchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  std::filesystem::path path;
};

inline std::unique_ptr<engine::FileSettingsBackend> SaveIn(const std::filesystem::path& dir) {
  return std::make_unique<engine::FileSettingsBackend>(dir, std::chrono::milliseconds(5));
}

}  // namespace e2e
