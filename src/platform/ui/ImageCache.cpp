/*
 * Runs the image cache's load pipeline on the main loop. load() records a pending ticket and posts
 * resolve(), which answers from memory or starts one look-up per address, tracked in working_. The
 * disk read and each decode go through onWorker(); a miss on disk leads to fetch(), and deliver()
 * or fail() finishes every ticket still waiting on that address. Tickets in pending_ are a
 * completion's only handle, so cancel(), a superseding load or reset() drop it by erasing its
 * entry, and generation_ discards worker results posted before a reset().
 */
#include "platform/ui/ImageCache.h"

#include <nettle/sha2.h>

#include <algorithm>
#include <cmath>
#include <exception>

#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/AppHome.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/net/HttpRequest.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIScreen.h"

namespace {

NSError cacheError(ImageCache::ErrorCode code, const std::string& description) {
  return NSError(ImageCache::kErrorDomain, code, description);
}

// The lower-case hex of the address's SHA-256, 64 characters, used as the disk file name so that
// any address maps to a fixed-length name.
std::string sha256Hex(const std::string& text) {
  sha256_ctx context;
  sha256_init(&context);
  sha256_update(&context, text.size(), reinterpret_cast<const uint8_t*>(text.data()));
  uint8_t digest[SHA256_DIGEST_SIZE];
  sha256_digest(&context, sizeof digest, digest);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  for (const uint8_t byte : digest) {
    hex += kHex[byte >> 4];
    hex += kHex[byte & 0x0F];
  }
  return hex;
}

std::shared_ptr<UIImage> decodeBytes(std::string_view bytes, size_t longestSide) {
  return UIImage::imageWithData(bytes, longestSide);
}

void writeDisk(const std::filesystem::path& path, const std::string& bytes) {
  // A cache file is only a copy: when it cannot be written the image is simply fetched again.
  std::error_code ignored;
  std::filesystem::create_directories(path.parent_path(), ignored);
  static_cast<void>(AtomicFile::write(path, bytes));
}

}  // namespace

ImageCache::ImageCache() : decoder_(decodeBytes) {}

ImageCache& ImageCache::shared() {
  // A function-local static, built on first use and kept for the life of the process, which the
  // `this` captured in posted tasks relies on.
  static ImageCache cache;
  return cache;
}

void ImageCache::load(ObjectId target, const std::string& url, Completion completion) {
  // The target's earlier load is dropped first, so a reused view only receives the image it asked
  // for last.
  cancel(target);
  const uint64_t ticket = ++nextTicket_;
  pending_.push_back({target, ticket, url, std::move(completion)});
  // Even a memory hit is answered on a later pass, so the completion never runs inside load();
  // resolve() first checks that the ticket is still pending.
  RunLoop::main().post([this, ticket, url] { resolve(ticket, url); });
}

void ImageCache::cancel(ObjectId target) {
  // Loads without a target cannot be told apart, so none of them supersedes another.
  if (!target) return;
  std::erase_if(pending_, [&](const Pending& pending) { return pending.target == target; });
}

void ImageCache::reset() {
  // Queued work is cancelled and running work waited for before generation_ moves on; results
  // already posted to the main loop carry the old generation and are skipped.
  for (OperationQueue& worker : workers_) worker.cancelAllOperations();
  for (OperationQueue& worker : workers_) worker.waitUntilAllOperationsAreFinished();
  ++generation_;
  for (const auto& [url, request] : fetching_) request->clearDelegatesAndCancel();
  fetching_.clear();
  working_.clear();
  pending_.clear();
  memory_.clear();
  memory_.setLimit(kMemoryLimitBytes);
  fetchCounts_.clear();
  decoder_ = decodeBytes;
}

void ImageCache::setDecoder(Decoder decoder) { decoder_ = std::move(decoder); }

void ImageCache::clearMemory() { memory_.clear(); }

void ImageCache::preload(const std::string& url, std::shared_ptr<UIImage> image) { memory_.put(url, std::move(image)); }

size_t ImageCache::fetchCount(const std::string& url) const {
  const auto found = fetchCounts_.find(url);
  return found == fetchCounts_.end() ? 0 : found->second;
}

std::filesystem::path ImageCache::diskPath(const std::string& url) {
  return AppHome::caches() / "ImageCache" / sha256Hex(url);
}

void ImageCache::resolve(uint64_t ticket, const std::string& url) {
  // Superseded, cancelled or reset since load(): nothing to look up.
  if (!isPending(ticket)) return;
  // An empty address is refused here rather than in load(), so even this error reaches the
  // completion asynchronously.
  if (url.empty()) {
    finish(ticket, nullptr, cacheError(NoAddress, "The image has no address."));
    return;
  }
  if (const auto image = memory_.find(url)) {
    finish(ticket, image, std::nullopt);
    return;
  }
  // The work under way for the address finishes this load too.
  if (working_.insert(url).second) lookOnDisk(url);
}

std::function<std::shared_ptr<UIImage>(std::string_view bytes)> ImageCache::fittedDecoder() const {
  // No view is larger than the screen, whichever way it is turned.
  const CGRect screen = UIScreen::mainScreen().bounds();
  // For example, a 414 × 896 point screen at scale 3 gives ceil(896 × 3) = 2688 pixels along the
  // longer side.
  const auto longest =
      static_cast<size_t>(std::ceil(std::max(screen.width(), screen.height()) * UIScreen::mainScreen().scale()));
  // The decoder is copied on the main thread, so a later setDecoder() affects only decodes started
  // after it.
  return [decoder = decoder_, longest](std::string_view bytes) { return decoder(bytes, longest); };
}

void ImageCache::lookOnDisk(const std::string& url) {
  onWorker(
      [path = diskPath(url), decoder = fittedDecoder()] {
        std::string bytes;
        // A missing file and bytes that do not decode both come back as nullptr, and either leads
        // to a network fetch.
        return AtomicFile::read(path, bytes) ? decoder(bytes) : nullptr;
      },
      [this, url](const std::shared_ptr<UIImage>& image) {
        if (image) {
          deliver(url, image);
        } else {
          fetch(url);
        }
      });
}

void ImageCache::fetch(const std::string& url) {
  ++fetchCounts_[url];
  auto request = HttpRequest::requestWithURL(url);
  request->setFinishedHandler([this, url](HttpRequest& done) { fetched(url, done); });
  request->setFailedHandler([this, url](HttpRequest& done) {
    fetching_.erase(url);
    const std::string reason = done.error() ? done.error()->localizedDescription() : "unknown error";
    fail(url, cacheError(FetchFailed, "The image could not be fetched: " + reason));
  });
  fetching_[url] = request;
  request->startAsynchronous();
}

void ImageCache::fetched(const std::string& url, HttpRequest& request) {
  fetching_.erase(url);
  // Only status 200 counts; any other status fails every ticket for the address with BadStatus.
  if (request.responseStatusCode() != 200) {
    fail(url, cacheError(BadStatus,
                         "The image address answered status " + std::to_string(request.responseStatusCode()) + "."));
    return;
  }
  onWorker(
      [bytes = request.responseData(), path = diskPath(url), decoder = fittedDecoder()] {
        auto image = decoder(bytes);
        // Bytes are stored only after they decode, so bytes the decoder rejects are not kept for
        // the next disk look-up.
        if (image) writeDisk(path, bytes);
        return image;
      },
      [this, url](const std::shared_ptr<UIImage>& image) {
        if (image) {
          deliver(url, image);
        } else {
          fail(url, cacheError(BadImage, "The image data could not be read."));
        }
      });
}

void ImageCache::onWorker(WorkerTask work, MainTask then) {
  // Picks the worker with the fewest operations; on a tie the first one takes the job.
  OperationQueue& worker = *std::min_element(workers_.begin(), workers_.end(), [](const auto& a, const auto& b) {
    return a.operationCount() < b.operationCount();
  });
  worker.addOperationWithBlock([this, generation = generation_, work = std::move(work), then = std::move(then)] {
    std::shared_ptr<UIImage> image;
    try {
      image = work();
    } catch (const std::exception&) {
      // Bytes that break the decoder are bytes that are no image: the load still finishes.
    }
    // The result goes back through the main loop, so deliver(), fetch() and fail() touch the
    // cache's maps only on the main thread.
    RunLoop::main().post([this, generation, image = std::move(image), then] {
      if (generation == generation_) then(image);
    });
  });
}

void ImageCache::deliver(const std::string& url, const std::shared_ptr<UIImage>& image) {
  // working_ and memory_ are updated before any completion runs, so a completion that loads the
  // same address again is answered from memory.
  working_.erase(url);
  memory_.put(url, image);
  finishAll(url, image, std::nullopt);
}

void ImageCache::fail(const std::string& url, const NSError& error) {
  working_.erase(url);
  finishAll(url, nullptr, error);
}

void ImageCache::finishAll(const std::string& url, const std::shared_ptr<UIImage>& image,
                           const std::optional<NSError>& error) {
  std::vector<uint64_t> tickets;
  for (const Pending& pending : pending_) {
    if (pending.url == url) tickets.push_back(pending.ticket);
  }
  // A completion may cancel or start other loads, so each ticket is looked up again.
  for (const uint64_t ticket : tickets) finish(ticket, image, error);
}

void ImageCache::finish(uint64_t ticket, const std::shared_ptr<UIImage>& image, const std::optional<NSError>& error) {
  const auto found = std::find_if(pending_.begin(), pending_.end(),
                                  [ticket](const Pending& pending) { return pending.ticket == ticket; });
  if (found == pending_.end()) return;
  // The completion is moved out and its entry erased before it runs, so a completion that calls
  // load() or cancel() can change pending_ safely. A null completion still uses up its ticket.
  const Completion completion = std::move(found->completion);
  pending_.erase(found);
  if (completion) completion(image, error);
}

bool ImageCache::isPending(uint64_t ticket) const {
  return std::any_of(pending_.begin(), pending_.end(),
                     [ticket](const Pending& pending) { return pending.ticket == ticket; });
}
