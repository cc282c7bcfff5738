// Runs one of the built programs with arguments and collects what it printed (stdout and
// stderr together) and its exit code. Arguments are quoted for the shell.
#pragma once

#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace apptest {

inline std::string Quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

struct ProgramResult {
  int code = -1;
  std::string output;
};

// `environment` entries ("NAME=value") are set for that run only.
inline ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                                const std::vector<std::string>& environment = {}) {
  std::string command;
  if (!environment.empty()) {
    command = "env";
    for (const std::string& e : environment) command += " " + Quote(e);
    command += " ";
  }
  command += Quote(program);
  for (const std::string& a : args) command += " " + Quote(a);
  command += " 2>&1";
  ProgramResult result;
  std::FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return result;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, n);
  const int status = pclose(pipe);
  result.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

// The 16 hex digits after `marker` ("state hash "), or "" when absent.
inline std::string HashAfter(const std::string& output, const std::string& marker = "state hash ") {
  const std::size_t at = output.find(marker);
  if (at == std::string::npos || at + marker.size() + 16 > output.size()) return "";
  return output.substr(at + marker.size(), 16);
}

}  // namespace apptest
