#include "download/DownloadControl.h"
#include "support/ProcessReset.h"

namespace {

// The manager pauses its downloaders, which write to the database, and installs the database's
// size provider when made: it goes before the stores close.
const bool registered =
    (ProcessReset::addLayerReset(ProcessReset::Layer::Service, [] { DownloadControl::resetSharedInstance(); }), true);

}  // namespace
