/*
 * Reads the install identifier from a property-list file under the app home's Library folder. When
 * the file is missing or holds anything but upper-case UUID text, it makes a fresh random UUID and
 * writes that instead. The two helpers build and check one shape: 36 characters with dashes at 8,
 * 13, 18 and 23. So what kept writes is exactly what it accepts on the next launch.
 */
#include "platform/foundation/InstallIdentifier.h"

#include <array>
#include <cctype>
#include <cstdint>
#include <mutex>
#include <random>

#include "platform/foundation/AppHome.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/PropertyList.h"

namespace {

// A version-4 (random) UUID.
std::string randomUUID() {
  std::random_device source;
  std::array<uint8_t, 16> bytes{};
  // Each draw from random_device is cut down to its low eight bits.
  for (auto& byte : bytes) byte = static_cast<uint8_t>(source());
  bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40);
  bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);
  std::string text;
  for (size_t i = 0; i < bytes.size(); ++i) {
    // Dashes go before bytes 4, 6, 8 and 10, giving groups of 8, 4, 4, 4 and 12 hex digits, the
    // positions isUUIDText checks.
    if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
    text += format("%02X", bytes[i]);
  }
  return text;
}

bool isUUIDText(const Value& value) {
  if (!value.is_string()) return false;
  const auto& text = value.get_ref<const std::string&>();
  if (text.size() != 36) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    const char c = text[i];
    // Lower-case hex fails here, so a stored lower-case identifier is replaced by a new one.
    if (dash ? c != '-' : !(std::isdigit(static_cast<unsigned char>(c)) || (c >= 'A' && c <= 'F'))) return false;
  }
  return true;
}

}  // namespace

std::string InstallIdentifier::kept(const std::string& fileName) {
  // One lock, so that two first callers cannot each make and keep a different identifier.
  static std::mutex mutex;
  std::lock_guard lock(mutex);
  const auto file = AppHome::library() / fileName;
  if (const auto stored = PropertyList::read(file); stored && isUUIDText(*stored)) return stored->get<std::string>();
  const std::string identifier = randomUUID();
  std::error_code ignored;
  std::filesystem::create_directories(file.parent_path(), ignored);
  if (!PropertyList::write(file, identifier)) NSLog("cannot keep an install identifier in %@", file.string());
  return identifier;
}
