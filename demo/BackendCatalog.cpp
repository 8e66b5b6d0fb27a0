#include "demo/BackendCatalog.h"

#include <fstream>
#include <iterator>
#include <map>
#include <memory>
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

// The text with "{host}" standing for the server's host.
std::string withHost(std::string text, const std::string& host) {
  const std::string placeholder = "{host}";
  for (size_t at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at)) {
    text.replace(at, placeholder.size(), host);
  }
  return text;
}

// The file's JSON, with "{host}" standing for the server's host.
Value readJson(const fs::path& file, const std::string& host) {
  const std::string text = withHost(readFile(file), host);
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

// A folder named like a script ("<name>.php") holds one reply per title: "<id>.json" answers "/<script>?id=<id>".
// The detail script answers another id of the titles from their record; any other id is an envelope
// with status 404, as the backend answers for a title it does not have.
size_t loadScriptsById(const fs::path& folder, const std::shared_ptr<const CatalogTitles>& titles,
                       BackendServer& server) {
  size_t count = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string script = entry.path().filename().string();
    if (!entry.is_directory() || !script.ends_with(".php")) continue;
    auto byId = std::make_shared<std::map<std::string, BackendServer::Reply>>();
    for (const auto& file : fs::directory_iterator(entry.path())) {
      if (!isScriptFile(file)) continue;
      const std::string name = file.path().filename().string();
      const std::string id = name.substr(0, name.size() - std::char_traits<char>::length(kScriptSuffix));
      (*byId)[id] = server.envelopeReply(readJson(file.path(), server.host()));
      ++count;
    }
    const auto fallback = script == CatalogTitles::kDetailScript ? titles : nullptr;
    // The responder lives in the server, so it may hold it by reference.
    server.setResponder("/" + script, [byId, fallback, &server](const BackendServer::RecordedRequest& request) {
      const std::string id = request.queryValue("id").value_or("");
      if (const auto found = byId->find(id); found != byId->end()) return found->second;
      Value detail = fallback ? fallback->detail(id, server.host()) : Value();
      return detail.is_null() ? server.envelopeReply(nullptr, 404) : server.envelopeReply(detail);
    });
  }
  return count;
}

// Pages, playlists and JSON name the server's host with "{host}", as the scripts do; other files
// (pictures, media) are bytes that must not change.
bool namesHost(const fs::path& file) {
  const std::string extension = file.extension().string();
  return extension == ".html" || extension == ".m3u8" || extension == ".json";
}

// Every file under root, served at "/<prefix>/<its path>": as it is, or with the host filled in when
// hostMarks is on and the file is text.
size_t loadFolder(const fs::path& root, const std::string& prefix, BackendServer& server, bool hostMarks) {
  if (!fs::is_directory(root)) return 0;
  size_t count = 0;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    BackendServer::Reply reply;
    reply.body = readFile(entry.path());
    if (hostMarks && namesHost(entry.path())) reply.body = withHost(std::move(reply.body), server.host());
    reply.headers.emplace_back("Content-Type", contentTypeFor(entry.path()));
    server.setReply("/" + (fs::path(prefix) / entry.path().lexically_relative(root)).generic_string(),
                    std::move(reply));
    ++count;
  }
  return count;
}

// Null without a titles file.
std::shared_ptr<const CatalogTitles> readTitles(const fs::path& folder, const std::string& host) {
  const fs::path file = folder / BackendCatalog::kTitlesFile;
  if (!fs::exists(file)) return nullptr;
  Value titles = readJson(file, host);
  if (!titles.is_array()) throw std::runtime_error("the catalog file " + file.string() + " is not a JSON array");
  return std::make_shared<const CatalogTitles>(std::move(titles));
}

// The ads follow their switch; the start-up reply's splash entry with them.
size_t loadAds(const fs::path& folder, BackendServer& server, BackendCatalog::Ads choice) {
  const fs::path file = folder / CatalogAds::kAdsFile;
  if (!fs::exists(file)) return 0;
  Value ads = readJson(file, server.host());
  if (choice == BackendCatalog::Ads::Off && ads.is_object()) ads["enabled"] = false;
  const fs::path init = folder / "init.php.json";
  CatalogAds::serve(ads, fs::exists(init) ? readJson(init, server.host()) : Value(), server);
  return 1;
}

}  // namespace

size_t BackendCatalog::load(const fs::path& folder, BackendServer& server, Ads ads) {
  if (!fs::is_directory(folder)) throw std::runtime_error("the catalog folder " + folder.string() + " does not exist");
  const auto titles = readTitles(folder, server.host());
  size_t count = loadScripts(folder, server) + loadScriptsById(folder, titles, server) +
                 loadFolder(folder / kFilesFolder, kFilesFolder, server, true);
  if (titles) {
    CatalogTitles::serve(titles, server);
    count += 3;
  }
  // Last: the ads replace the start-up reply that the scripts set.
  return count + loadAds(folder, server, ads);
}

size_t BackendCatalog::loadMedia(const fs::path& folder, BackendServer& server) {
  if (!fs::is_directory(folder)) throw std::runtime_error("the media folder " + folder.string() + " does not exist");
  return loadFolder(folder, kMediaPath, server, false);
}
