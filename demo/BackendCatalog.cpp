#include "demo/BackendCatalog.h"

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "demo/BackendServer.h"
#include "demo/CatalogAds.h"
#include "demo/CatalogTitles.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kScriptSuffix = ".json";

std::string readFile(const fs::path& file) {
  std::ifstream stream(file, std::ios::binary);
  if (!stream) throw std::runtime_error("cannot read the catalog file " + file.string());
  std::string bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
  if (stream.bad()) throw std::runtime_error("cannot read the catalog file " + file.string());
  return bytes;
}

// The file's JSON, with "{host}" standing for the server's host.
Value readJson(const fs::path& file, const std::string& host) {
  std::string text = readFile(file);
  const std::string placeholder = "{host}";
  for (size_t at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at)) {
    text.replace(at, placeholder.size(), host);
  }
  try {
    return Value::parse(text);
  } catch (const Value::parse_error& error) {
    throw std::runtime_error("the catalog file " + file.string() + " is not JSON: " + error.what());
  }
}

std::string contentTypeFor(const fs::path& file) {
  const std::string extension = file.extension().string();
  if (extension == ".jpg" || extension == ".jpeg") return "image/jpeg";
  if (extension == ".png") return "image/png";
  if (extension == ".html") return "text/html; charset=utf-8";
  if (extension == ".json") return "application/json";
  if (extension == ".m3u8") return "application/vnd.apple.mpegurl";
  if (extension == ".ts") return "video/mp2t";
  if (extension == ".mp4") return "video/mp4";
  return "application/octet-stream";
}

bool isScriptFile(const fs::directory_entry& entry) {
  const std::string name = entry.path().filename().string();
  return entry.is_regular_file() && !name.starts_with('.') && name.ends_with(kScriptSuffix) && name.size() > 5;
}

size_t loadScripts(const fs::path& folder, BackendServer& server) {
  size_t count = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (!isScriptFile(entry)) continue;
    const std::string name = entry.path().filename().string();
    const std::string script = name.substr(0, name.size() - std::char_traits<char>::length(kScriptSuffix));
    server.setEnvelope("/" + script, readJson(entry.path(), server.host()));
    ++count;
  }
  return count;
}

size_t loadFiles(const fs::path& folder, BackendServer& server) {
  const fs::path root = folder / BackendCatalog::kFilesFolder;
  if (!fs::is_directory(root)) return 0;
  size_t count = 0;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    BackendServer::Reply reply;
    reply.body = readFile(entry.path());
    reply.headers.emplace_back("Content-Type", contentTypeFor(entry.path()));
    server.setReply(
        "/" + (fs::path(BackendCatalog::kFilesFolder) / entry.path().lexically_relative(root)).generic_string(),
        std::move(reply));
    ++count;
  }
  return count;
}

size_t loadTitles(const fs::path& folder, BackendServer& server) {
  const fs::path file = folder / BackendCatalog::kTitlesFile;
  if (!fs::exists(file)) return 0;
  Value titles = readJson(file, server.host());
  if (!titles.is_array()) throw std::runtime_error("the catalog file " + file.string() + " is not a JSON array");
  CatalogTitles::serve(std::move(titles), server);
  return 3;
}

// The ads follow their switch; the start-up reply's splash entry with them.
size_t loadAds(const fs::path& folder, BackendServer& server) {
  const fs::path file = folder / CatalogAds::kAdsFile;
  if (!fs::exists(file)) return 0;
  const fs::path init = folder / "init.php.json";
  CatalogAds::serve(readJson(file, server.host()), fs::exists(init) ? readJson(init, server.host()) : Value(), server);
  return 1;
}

}  // namespace

size_t BackendCatalog::load(const fs::path& folder, BackendServer& server) {
  if (!fs::is_directory(folder)) throw std::runtime_error("the catalog folder " + folder.string() + " does not exist");
  // In this order: the ads replace the start-up reply that the scripts set.
  size_t count = loadScripts(folder, server);
  count += loadFiles(folder, server);
  count += loadTitles(folder, server);
  return count + loadAds(folder, server);
}
