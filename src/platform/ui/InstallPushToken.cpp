/*
 * Reads the token kept in Library. When the file is missing or does not hold exactly kLength
 * bytes, it makes new random bytes, writes them over the file and returns them.
 */
#include "platform/ui/InstallPushToken.h"

#include <fstream>
#include <iterator>
#include <random>
#include <system_error>
#include <vector>

#include "platform/foundation/AppHome.h"
#include "platform/foundation/NSLog.h"

namespace {

std::vector<uint8_t> randomBytes(size_t count) {
  std::random_device source;
  std::uniform_int_distribution<int> byte(0, 255);
  std::vector<uint8_t> bytes(count);
  for (auto& value : bytes) value = static_cast<uint8_t>(byte(source));
  return bytes;
}

}  // namespace

DeviceToken InstallPushToken::token() {
  const auto path = AppHome::library() / kFileName;
  {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> kept{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (kept.size() == kLength) return DeviceToken(std::move(kept));
  }
  auto bytes = randomBytes(kLength);
  std::error_code error;
  std::filesystem::create_directories(path.parent_path(), error);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  // Only the path is logged, not the bytes.
  if (!out) NSLog("the push token could not be kept in %@", path.string());
  return DeviceToken(std::move(bytes));
}
