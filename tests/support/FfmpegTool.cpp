#include "support/FfmpegTool.h"

#include <chrono>
#include <fstream>
#include <iterator>

#include "support/ChildProcess.h"

namespace {
constexpr auto kToolLimit = std::chrono::seconds(60);
}

bool FfmpegTool::installed() { return std::filesystem::exists(kPath); }

FfmpegTool::Run FfmpegTool::run(const std::vector<std::string>& arguments, const std::filesystem::path& log) {
  std::vector<std::string> command = {kPath, "-nostdin", "-hide_banner"};
  command.insert(command.end(), arguments.begin(), arguments.end());
  ChildProcess tool(command, log);
  Run result;
  result.status = tool.wait(kToolLimit);
  std::ifstream in(log, std::ios::binary);
  result.output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return result;
}
