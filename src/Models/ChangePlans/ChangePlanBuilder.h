#pragma once

// The change-plan builder: pure functions that describe an action before it runs.
#include "Models/ChangePlans/DeskSetupChangePlan.h"
#include "Models/ChangePlans/SettingsImportChangePlan.h"
