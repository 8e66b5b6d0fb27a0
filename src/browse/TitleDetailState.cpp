/*
 * Holds the title detail screen's state and acts on its taps. load sends the detail request
 * through the state's own Communication client, whose success or failure callback either fills in
 * the title, its sources and the rating texts or marks the reply failed or deleted. Source and
 * range picks index into the chosen source's groups of episodes, and the watched marks and
 * favourite flag come from stored lists. A cache tap either queues a download job at once or first
 * sniffs the episode's page with a reused parser, whose completion then queues the job. Each
 * change ends by telling the weakly held observer, and the call is skipped when that observer is
 * gone.
 */
#include "browse/TitleDetailState.h"

#include <algorithm>

#include "browse/DetailReply.h"
#include "browse/FavoriteList.h"
#include "browse/TitleDetailObserver.h"
#include "core/context/AppContext.h"
#include "core/context/AppSettings.h"
#include "core/model/VideoCached.h"
#include "core/net/Communication.h"
#include "core/net/StreamResolution.h"
#include "core/store/PListHandle.h"
#include "core/ui/PlayerInput.h"
#include "core/util/CommonFunction.h"
#include "download/DownloadControl.h"
#include "platform/dispatch/MainThread.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/NSUserDefaults.h"
#include "sniff/M3u8Parser.h"

namespace {

// Gives the string stored under the key, or an empty string when the value there is not a string,
// so a malformed record still yields a key.
std::string textAt(const Value& entry, const char* key) {
  const Value& value = valueForKey(entry, key);
  return value.is_string() ? value.get<std::string>() : "";
}

}  // namespace

// The client is made only after the state exists, because the state itself is passed to it. create
// is therefore the way to get a state whose comm_ is set, which load, cancel and toggleFavorite
// use without a check; it also puts the state in a shared_ptr, which shared_from_this needs later.
std::shared_ptr<TitleDetailState> TitleDetailState::create() {
  auto state = std::make_shared<TitleDetailState>();
  state->comm_ = Communication::init(state);
  return state;
}

template <class Call>
void TitleDetailState::tell(Call call) const {
  // Once the screen has released the observer, lock gives null and the call is dropped.
  if (const auto observer = observer_.lock()) call(*observer);
}

// Built from the current settings on each call. The same string is the request key that both
// callbacks compare against.
std::string TitleDetailState::detailAddress() {
  return AppSettings::current().scriptAddress(AppSettings::Backend::Content, kDetailScript);
}

std::string TitleDetailState::favoriteAddress() {
  return AppSettings::current().scriptAddress(AppSettings::Backend::Report, kFavoriteScript);
}

void TitleDetailState::load() {
  // The detail address is passed twice, once as the address and once as the request key; the
  // parameters carry the id the screen was opened for and mp set to 1.
  comm_->startRequestGet(detailAddress(), detailAddress(), Value{{"id", vid_}, {"mp", "1"}});
}

void TitleDetailState::cancel() {
  // The parser is stopped and detached before release, so a sniff in flight cannot call back into
  // this state.
  comm_->cancelRequest();
  if (!parser_) return;
  parser_->stopParse();
  parser_->setDelegate(nullptr);
  parser_.reset();
}

// ---- reply

void TitleDetailState::apiRequestDidSucceed(const std::shared_ptr<ApiResponse>& response,
                                            Communication& communication) {
  // Replies to other requests on the same client, such as the favourite sync, carry another key
  // and are ignored here.
  if (communication.requestKey() != detailAddress()) return;
  // A reply that could not be deciphered or read is no title.
  if (!response) {
    fail();
    return;
  }
  auto reply = DetailReply::read(response->data.value);
  if (!reply.hasTitle()) {
    fail();
    return;
  }
  // The reply's parts are moved in only after it proved to have a title, so a reply without one
  // never replaces these fields.
  videoInfo_ = std::move(reply.videoInfo);
  sites_ = std::move(reply.sites);
  commentInfo_ = std::move(reply.commentInfo);
  reply_ = Reply::Loaded;
  tell([](TitleDetailObserver& observer) { observer.replyDidChange(); });
}

void TitleDetailState::apiRequestDidFailed(const std::shared_ptr<ApiResponse>& /*response*/,
                                           Communication& communication) {
  if (communication.requestKey() != detailAddress()) return;
  fail();
}

void TitleDetailState::fail() {
  // Only an envelope of this request with another status than 200 says the title is gone.
  const auto& envelope = comm_->apiRes();
  // For example, an envelope keyed to the detail address with status 404 gives Deleted. No
  // envelope, or one keyed to another request, gives Failed.
  const bool deleted = envelope && envelope->requestKey == detailAddress() && envelope->status != 200;
  reply_ = deleted ? Reply::Deleted : Reply::Failed;
  tell([](TitleDetailObserver& observer) { observer.replyDidChange(); });
}

// ---- sources and ranges

void TitleDetailState::selectSite(size_t index) {
  // An index past the list leaves the chosen source and range unchanged and tells no one.
  if (index >= sites_.size()) return;
  currentSite_ = sites_[index];
  // Each new source starts at its first range, because the old range index may not exist among its
  // groups.
  currentPageIndex_ = 0;
  tell([](TitleDetailObserver& observer) { observer.sourceDidChange(); });
}

std::optional<size_t> TitleDetailState::indexOfSite(const SiteInfo& site) const {
  for (size_t index = 0; index < sites_.size(); ++index) {
    // Sources match by their site key alone, so a SiteInfo held elsewhere finds the offered entry
    // with the same key; two sources without a key also compare equal.
    if (sites_[index]->site == site.site) return index;
  }
  return std::nullopt;
}

void TitleDetailState::selectRange(int64_t index) {
  // The index is not checked here; currentEpisodes turns one that is out of range into null.
  currentPageIndex_ = index;
  tell([](TitleDetailObserver& observer) { observer.rangeDidChange(); });
}

std::vector<std::string> TitleDetailState::rangeTitles() const {
  std::vector<std::string> titles;
  // One group needs no range picker, so a source with fewer than two groups gives an empty list.
  if (!currentSite_ || currentSite_->siteSubMovies.size() < 2) return titles;
  for (const auto& group : currentSite_->siteSubMovies)
    titles.push_back(format("%ld-%ld", static_cast<long>(group->min), static_cast<long>(group->max)));
  return titles;
}

const std::vector<std::shared_ptr<VideoPlay>>* TitleDetailState::currentEpisodes() const {
  if (!currentSite_) return nullptr;
  const auto& groups = currentSite_->siteSubMovies;
  // selectRange accepts any value, so a negative or too-large index is caught here and gives null
  // rather than reaching past the groups.
  if (currentPageIndex_ < 0 || static_cast<size_t>(currentPageIndex_) >= groups.size()) return nullptr;
  return &groups[static_cast<size_t>(currentPageIndex_)]->subMovies;
}

std::shared_ptr<VideoPlay> TitleDetailState::episodeAt(long item) const {
  const auto* episodes = currentEpisodes();
  if (!episodes || item < 0 || item >= static_cast<long>(episodes->size())) return nullptr;
  return (*episodes)[static_cast<size_t>(item)];
}

long TitleDetailState::columns() const {
  // A missing title or type counts as the empty type and so gets five columns; only "movie" and
  // "tv" get one.
  const auto type = videoInfo_ ? videoInfo_->vtype.value_or("") : "";
  return type == "movie" || type == "tv" ? 1 : 5;
}

// ---- watched marks

void TitleDetailState::readHistory() {
  // The list is cleared first, so a missing or non-array history leaves no marks from an earlier
  // read.
  watchedKeys_.clear();
  const auto history = PListHandle::getAllValues(kHistoryPlist, -1);
  if (!history || !history->is_array()) return;
  // A record without a string m3u8Md5 adds an empty key.
  for (const auto& record : *history) watchedKeys_.push_back(textAt(record, "m3u8Md5"));
}

bool TitleDetailState::isWatched(const VideoPlay& episode) const {
  if (!videoInfo_ || !currentSite_) return false;
  // The key combines the title id, the chosen source's site and the episode number, so the same
  // episode under another source gives another key.
  const auto key =
      CommonFunction::m3u8MD5(videoInfo_->vid.value_or(""), currentSite_->site.value_or(""), Value(episode.number));
  return std::find(watchedKeys_.begin(), watchedKeys_.end(), key) != watchedKeys_.end();
}

// ---- favourites

const std::string& TitleDetailState::favoriteId() const {
  return videoInfo_ && videoInfo_->vid ? *videoInfo_->vid : vid_;
}

void TitleDetailState::refreshFavorite() {
  // The flag is taken from the stored list on each call rather than kept from an earlier tap.
  isCollected_ = FavoriteList::contains(favoriteId());
  tell([](TitleDetailObserver& observer) { observer.favoriteDidChange(); });
}

void TitleDetailState::toggleFavorite() {
  // Before the title has loaded there is no record to store and no id to report; a loaded title
  // always has its id.
  if (!videoInfo_) return;
  const bool collect = !isCollected_;
  const bool saved = collect ? FavoriteList::add(*videoInfo_) : FavoriteList::remove(favoriteId());
  // The file is the truth for the screen: a change it does not hold is neither shown nor reported.
  if (!saved) {
    tell([collect](TitleDetailObserver& observer) {
      observer.favoriteDidFail(collect ? kFavoriteAddFailed : kFavoriteRemoveFailed);
    });
    return;
  }
  isCollected_ = collect;
  // Without a push token the backend has nobody to notify; the change stays local.
  const auto& token = AppContext::current()->appToken();
  if (!token.empty()) {
    // The post is keyed to the favourite address, which both request callbacks ignore, so its
    // outcome changes nothing here.
    comm_->startRequestPost(favoriteAddress(), favoriteAddress(),
                            FavoriteList::syncFields(isCollected_, favoriteId(), token));
  }
  // The observer hears of the change whether or not it was synced.
  tell([](TitleDetailObserver& observer) { observer.favoriteDidChange(); });
}

// ---- rating prompt

std::optional<TitleDetailState::RatingPrompt> TitleDetailState::ratingPrompt() const {
  // With no rating texts in the reply, or no loaded title, there is no prompt.
  if (commentInfo_.is_null() || !videoInfo_) return std::nullopt;
  const Value rated = NSUserDefaults::standardUserDefaults()->objectForKey(kRatedKey);
  // The defaults hold an object keyed by title id, and a title already in it accepted the prompt
  // before.
  if (rated.is_object() && rated.contains(videoInfo_->vid.value_or(""))) return std::nullopt;
  // A text missing from the comment info becomes an empty string.
  return RatingPrompt{textAt(commentInfo_, "title"), textAt(commentInfo_, "cancel"), textAt(commentInfo_, "ok")};
}

void TitleDetailState::ratingAccepted() {
  if (!videoInfo_) return;
  auto defaults = NSUserDefaults::standardUserDefaults();
  const Value stored = defaults->objectForKey(kRatedKey);
  // A stored value that is not an object is replaced by a fresh object, and its content is
  // dropped.
  Value rated = stored.is_object() ? stored : Value::object();
  rated[videoInfo_->vid.value_or("")] = "1";
  defaults->setObject(rated, kRatedKey);
  // synchronize writes the defaults out now instead of waiting for a later save.
  defaults->synchronize();
}

std::string TitleDetailState::storeReviewAddress() {
  const auto settings = AppSettings::current();
  // The address is put together from the settings' store host and app id on each call.
  return "itms-apps://" + settings.storeHost() +
         "/WebObjects/MZStore.woa/wa/viewContentsUserReviews?type=Purple+Software&id=" + settings.storeAppId();
}

// ---- cache jobs

EpisodeDecision::CacheAction TitleDetailState::cache(const std::shared_ptr<VideoPlay>& episode) {
  using EpisodeDecision::CacheAction;
  const auto action = EpisodeDecision::cacheAction(*episode);
  // Only Direct and AfterSniffing start a job; any other action is returned unchanged for the
  // screen to handle.
  if (action != CacheAction::Direct && action != CacheAction::AfterSniffing) return action;
  // The download manager may answer before the add returns: the screen hears of the start first.
  tell([](TitleDetailObserver& observer) { observer.cacheDidStart(); });
  if (action == CacheAction::Direct) {
    // A direct job takes the episode's own stream address and its mp4 flag.
    queue(episode, episode->m3u8, episode->allow_mp4download);
  } else {
    // The job is queued later, in m3u8ParseDidCompleted, once the sniff ends.
    sniff(episode);
  }
  return action;
}

void TitleDetailState::queue(const std::shared_ptr<VideoPlay>& episode, const std::optional<std::string>& streamUrl,
                             bool isMp4) {
  auto job = std::make_shared<VideoCached>();
  job->videoid = videoInfo_->vid;
  job->videoTitle = videoInfo_->title;
  job->number = CommonFunction::episodeNumberText(episode->number);
  job->numberTitle = episode->title;
  job->site = currentSite_->site;
  job->m3u8Url = streamUrl;
  job->playUrl = episode->vodurl;
  job->isMp4 = isMp4;
  MainThread::assertCurrent();
  // The state is the add delegate, so its outcome comes back through addDownloadFinished as
  // cacheDidFinish.
  DownloadControl::sharedInstance()->addDownload(job, shared_from_this());
}

void TitleDetailState::sniff(const std::shared_ptr<VideoPlay>& episode) {
  // Kept for the completion, which receives only the parser; a later sniff replaces it, so the
  // completion queues whichever episode was sniffed last.
  parserVideoPlay_ = episode;
  if (!parser_) {
    // One parser serves every sniff, and its delegate is set only when it is made.
    parser_ = M3u8Parser::create();
    parser_->setDelegate(shared_from_this());
  }
  parser_->setPageUrl(episode->vodurl.value_or(""));
  parser_->setSpecialJS(currentSite_->execute_js);
  parser_->setSpecialUA(currentSite_->execute_ua);
  const auto htmlFirst = AppSettings::current().htmlFirstSites();
  const auto site = currentSite_->site.value_or("");
  // Sites in the settings' HTML-first list make the parser load the page's HTML; for other sites
  // it is switched off.
  parser_->setLoadHtml(std::find(htmlFirst.begin(), htmlFirst.end(), site) != htmlFirst.end());
  parser_->startParse();
}

void TitleDetailState::m3u8ParseDidCompleted(M3u8Parser& parser, const std::optional<std::string>& /*errorInfo*/) {
  // A sniff that found nothing caches nothing.
  const auto& found = parser.resultUrl();
  if (!found || found->empty() || !parserVideoPlay_) {
    tell([](TitleDetailObserver& observer) { observer.cacheDidFinish(kSniffFailed); });
    return;
  }
  std::string address = *found;
  // For a redirecting source, StreamResolution turns the found address into another one using the
  // episode's id; other sources queue it as found. A sniffed job is never marked mp4.
  if (currentSite_->redirect) address = StreamResolution::addressFor(address, parserVideoPlay_->vid.value_or(""));
  queue(parserVideoPlay_, address, false);
}

void TitleDetailState::addDownloadFinished(const std::shared_ptr<VideoDownloader>& /*downloader*/,
                                           const std::optional<NSError>& errorInfo) {
  // Only the localized description reaches the observer; an empty optional means the job was
  // queued.
  const std::optional<std::string> error =
      errorInfo ? std::optional<std::string>(errorInfo->localizedDescription()) : std::nullopt;
  tell([&error](TitleDetailObserver& observer) { observer.cacheDidFinish(error); });
}

// ---- the player

void TitleDetailState::handTo(PlayerInput& player, const std::shared_ptr<VideoPlay>& episode,
                              std::weak_ptr<PlayerDelegate> delegate) const {
  player.setSites(sites_);
  player.setVideoInfo(videoInfo_);
  player.setSiteInfo(currentSite_);
  player.setVideoPlay(episode);
  player.setDelegate(std::move(delegate));
}
