#pragma once

#include <string>

#include "platform/foundation/Value.h"

// What a PlaybackSession tells the screen that renders it. Every call comes on the main thread,
// synchronously from inside the session's step, after the session's own state has changed: read
// the session for the rest.
class PlaybackSessionObserver {
 public:
  virtual ~PlaybackSessionObserver() = default;

  // The session moved to another phase (the play button shows whether playback is wanted).
  virtual void playbackPhaseChanged() = 0;
  // The visit's player exists (its first item was handed over): the picture can be shown.
  virtual void playbackPlayerCreated() = 0;
  // The item's length is known: the controls can come.
  virtual void playbackLengthKnown() = 0;
  // Playback moved the position (every 0.1 s of playback time, and at once on a seek or a change
  // of rate).
  virtual void playbackPositionChanged() = 0;
  // An item became ready; the first of the visit says so.
  virtual void playbackItemReady(bool first) = 0;
  // Nothing is being waited for any more (a sniff ended, a seek finished, the item lost its status).
  virtual void playbackWaitOver() = 0;
  // The address is being sniffed from the episode's page.
  virtual void playbackSniffing() = 0;
  // A seek to the session's position began.
  virtual void playbackSeekStarted() = 0;
  // The session failed: the item's status failed (itemFailed), or its length, its end, the sniff
  // or the kind of play did.
  virtual void playbackFailed(bool itemFailed) = 0;
  // Playback moves to the session's episode now (its item was let go).
  virtual void playbackEpisodeMoving() = 0;
  // The definition name shown changed (or went).
  virtual void playbackDefinitionChanged() = 0;
  // The item is let go for another definition of this name.
  virtual void playbackSwitchingDefinition(const std::string& name) = 0;
  // The notice the backend sent for the episode ("title", "sec").
  virtual void playbackNoticeArrived(const Value& notice) = 0;
  // The last item of the visit played to its end: the visit is over (the observer closes).
  virtual void playbackReachedLastEnd() = 0;
  // While an ad is up and playback is not wanted, an item's end is ignored.
  virtual bool playbackAdIsUp() const = 0;
};
