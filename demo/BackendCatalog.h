#pragma once

#include <cstddef>
#include <filesystem>

class BackendServer;

// A folder of backend replies. Each "<script>.json" at its top holds the data of the envelope that
// "/<script>" answers with (status 200); a folder "<script>/" holds one such file per title,
// "<id>.json", for the request with that "id"; each file under "files/" is served at
// "/files/<its path>". A new script is a new file; "{host}" in a script's file, and in a page,
// playlist or JSON file under "files/", stands for the server's own host. The titles of
// kTitlesFile answer the list, suggestion and search scripts (CatalogTitles). Everything is read
// once, at load, so no request path ever reaches the file system.
class BackendCatalog {
 public:
  static constexpr const char* kFilesFolder = "files";
  static constexpr const char* kMediaPath = "media";
  static constexpr const char* kTitlesFile = "titles/titles.json";

  enum class Ads { AsCatalogSays, Off };

  // Puts every reply of the folder into the server and returns how many there are; with the ads
  // off, as if the catalog's ads switch were off. Throws std::runtime_error, naming the file, when
  // the folder or a file cannot be read or a script's file is not JSON.
  static size_t load(const std::filesystem::path& folder, BackendServer& server, Ads ads = Ads::AsCatalogSays);
  // Every file of a folder of media made elsewhere (too large for the catalog), at
  // "/media/<its path>".
  static size_t loadMedia(const std::filesystem::path& folder, BackendServer& server);
};
