#pragma once

// DataFolder lives in src/common. ModemWindowFixture.h, which changes with the main window, still names its old
// place; this forwards that one include until the fixture names common/DataFolder.h itself.
#include "common/DataFolder.h"
