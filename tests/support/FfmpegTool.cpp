/*
 * Runs the ffmpeg binary at kPath as a child process with its output logged to a file. It waits at
 * most kHangGuard, then returns the exit status along with the full log text.
 */
#include "support/FfmpegTool.h"

#include <chrono>
#include <fstream>
#include <iterator>

#include "support/ChildProcess.h"
#include "support/HangGuard.h"

bool FfmpegTool::installed() { return std::filesystem::exists(kPath); }

FfmpegTool::Run FfmpegTool::run(const std::vector<std::string>& arguments, const std::filesystem::path& log) {
  // -nostdin stops the tool from waiting on input; these flags come before the caller's own
  // arguments.
  std::vector<std::string> command = {kPath, "-nostdin", "-hide_banner"};
  command.insert(command.end(), arguments.begin(), arguments.end());
  ChildProcess tool(command, log);
  Run result;
  // Empty if the tool was still running after kHangGuard; the child is killed only when tool is
  // destroyed at return.
  result.status = tool.wait(kHangGuard);
  std::ifstream in(log, std::ios::binary);
  result.output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return result;
}
