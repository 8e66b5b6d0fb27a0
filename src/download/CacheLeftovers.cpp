/*
 * Walks the cache root three levels deep (site, title, episode) and deletes each episode folder
 * whose key, worked out from the folder names, is not in the caller's set. Title and site folders
 * left empty afterwards are removed too. A listing error ends that level's walk early, and
 * symlinked folders are never entered.
 */
#include "download/CacheLeftovers.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "core/util/CommonFunction.h"
#include "download/CacheFolder.h"
#include "platform/foundation/NSLog.h"

namespace fs = std::filesystem;

namespace {

// Returns only real subfolders. A listing error stops the loop and keeps what was found so far,
// and a folder that cannot be opened gives an empty vector. Symlinks to folders are skipped, so
// removal never follows a link out of the root.
std::vector<fs::path> subfolders(const fs::path& folder) {
  std::vector<fs::path> folders;
  std::error_code error;
  for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
    std::error_code ignored;
    if (entry->is_directory(ignored) && !entry->is_symlink(ignored)) folders.push_back(entry->path());
  }
  return folders;
}

// Any error, including a missing folder, makes is_empty false, so the folder stays.
void removeIfEmpty(const fs::path& folder) {
  std::error_code ignored;
  if (fs::is_empty(folder, ignored)) fs::remove(folder, ignored);
}

}  // namespace

void CacheLeftovers::removeUnknownEpisodes(const std::set<std::string>& knownKeys) {
  for (const auto& site : subfolders(CacheFolder::cacheRoot())) {
    for (const auto& title : subfolders(site)) {
      for (const auto& episode : subfolders(title)) {
        // Title id comes first, then site, then number: the same order videoKeyOf passes video id,
        // site and number, so a known episode gets its stored key.
        const auto key = CommonFunction::m3u8MD5(title.filename().string(), site.filename().string(),
                                                 episode.filename().string());
        if (knownKeys.count(key) > 0) continue;
        std::error_code error;
        fs::remove_all(episode, error);
        if (error) {
          NSLog("cannot remove the cache folder %@ that the download database does not know: %@", episode.string(),
                error.message());
        } else {
          NSLog("removed the cache folder %@: the download database does not know it", episode.string());
        }
      }
      // Runs after this title's episodes are done, so a title that kept a known episode stays.
      removeIfEmpty(title);
    }
    removeIfEmpty(site);
  }
}
