#include "core/model/StartupSwitches.h"

namespace {

// A switch is any value with a truth value; null, arrays and dictionaries have none.
bool readSwitch(const Value& entry, bool& target) {
  if (!entry.is_boolean() && !entry.is_number() && !entry.is_string()) return false;
  target = boolValue(entry);
  return true;
}

bool readInReview(StartupSwitches& switches, const Value& entry) { return readSwitch(entry, switches.inReview); }

bool readShowShare(StartupSwitches& switches, const Value& entry) { return readSwitch(entry, switches.showShare); }

// Screens index into it by page, so a value of another kind is not kept.
bool readPageAd(StartupSwitches& switches, const Value& entry) {
  if (entry.is_object()) switches.adWebPage = entry;
  return true;
}

// The records read before an entry that is no dictionary stay listed.
bool readShareList(StartupSwitches& switches, const Value& entry) {
  if (!entry.is_object()) return false;
  for (const auto& [type, record] : entry.items()) {
    auto share = ShareObj::initWithDic(record);
    if (!share) return false;
    share->shareType = type;
    switches.share_list.push_back(std::move(share));
  }
  return true;
}

// A notice that is no dictionary is no notice; it does not spoil the rest of the reply.
bool readNotice(StartupSwitches& switches, const Value& entry) {
  switches.notice = Notice::initWithDic(entry);
  return true;
}

bool readBlackList(StartupSwitches& switches, const Value& entry) {
  if (!entry.is_array()) return true;
  for (const auto& element : entry) {
    if (element.is_string()) switches.app_black_list.push_back(element.get<std::string>());
  }
  return true;
}

bool readAdSources(StartupSwitches& switches, const Value& entry) {
  if (!entry.is_array()) return false;
  if (entry.empty()) return true;
  switches.hasAdSources = true;
  const Value& first = entry.front();
  if (!first.is_object()) return false;
  switches.currentAdConfig = first;
  switches.adIdStr = describe(valueForKey(first, "id"));
  return true;
}

struct Step {
  const char* key;
  bool (*read)(StartupSwitches&, const Value&);
};

constexpr Step kSteps[] = {
    {"inreview", readInReview}, {"showshare", readShowShare},          {"pagead", readPageAd}, {"share", readShareList},
    {"notice", readNotice},     {"openurl_blacklists", readBlackList}, {"adv", readAdSources},
};

}  // namespace

StartupSwitches StartupSwitches::read(const Value& data) {
  StartupSwitches switches;
  // No reply at all leaves every switch at its default.
  if (data.is_null()) return switches;
  if (!data.is_object()) {
    switches.mismatch = "data";
    return switches;
  }
  for (const auto& step : kSteps) {
    const auto found = data.find(step.key);
    if (found == data.end()) continue;
    if (!step.read(switches, *found)) {
      switches.mismatch = step.key;
      return switches;
    }
  }
  return switches;
}
