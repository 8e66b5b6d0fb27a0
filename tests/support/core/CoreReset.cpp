#include "core/context/AppContext.h"
#include "core/store/SqliteHandle.h"
#include "support/ProcessReset.h"

namespace {

// The stores and the app context, which every layer above core may have used.
void resetCore() {
  SqliteHandle::closeDatabase();
  SqliteHandle::setMp4CompletedSizeProvider(nullptr);
  AppContext::install(nullptr);
}

const bool registered = (ProcessReset::addLayerReset(ProcessReset::Layer::Core, &resetCore), true);

}  // namespace
