// What the fault tests read back from files and from /proc: a file's whole content, the
// number of threads this process has and the processes it started. Any thread.
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace kw::faults {

// The file's bytes as they are; empty when it cannot be read.
inline std::string Read(const std::filesystem::path& path) {
  std::stringstream text;
  text << std::ifstream(path, std::ios::binary).rdbuf();
  return text.str();
}

inline std::size_t ThreadsOfThisProcess() {
  namespace fs = std::filesystem;
  return static_cast<std::size_t>(std::distance(fs::directory_iterator("/proc/self/task"), fs::directory_iterator()));
}

// The processes whose parent is this one, with their state letter ('Z' for a zombie).
inline std::vector<std::pair<pid_t, char>> Children() {
  std::vector<std::pair<pid_t, char>> found;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const auto name = entry.path().filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::string stat = Read(entry.path() / "stat");
    const auto close = stat.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(stat.substr(close + 2));
    char state = 0;
    pid_t parent = 0;
    if (rest >> state >> parent && parent == ::getpid()) found.emplace_back(std::stoi(name), state);
  }
  return found;
}

}  // namespace kw::faults
