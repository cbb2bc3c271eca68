#pragma once

// The change-plan builder: pure functions that describe an action before it runs.
#include "Models/ChangePlans/QuillaneDeskSetupChangePlan.h"
#include "Models/ChangePlans/QuillaneSettingsImportChangePlan.h"
