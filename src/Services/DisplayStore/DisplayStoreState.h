#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Foundation/Published.h"
#include "Models/AdvancedColor/AdvancedColorAdjustment.h"
#include "Models/ColorAdjustment.h"
#include "Models/ColorOutput/BrightnessHotKeyFeedback.h"
#include "Models/ColorOutput/HardwareBrightnessWriteFailure.h"
#include "Models/DDC/CapabilityCache/DDCCapabilityCache.h"
#include "Models/DDC/CustomDDCInputSource.h"
#include "Models/DDC/DDCReliabilitySummary.h"
#include "Models/DDC/DDCSnapshot.h"
#include "Models/DDC/DDCWriteKey.h"
#include "Models/DDC/DDCWriteStatus.h"
#include "Models/DeskSetups/DisplaySetupPreset.h"
#include "Models/Diagnostics/ColorPathLabObservation.h"
#include "Models/Diagnostics/ColorPathLabStatus.h"
#include "Models/DisplayColorProfileState.h"
#include "Models/DisplayID.h"
#include "Models/DisplaySnapshot.h"
#include "Models/Groups/DisplayGroup.h"
#include "Models/HDR/SDRHDRColorProfileAssignment.h"
#include "Models/HotKeys/BrightnessHotKeyBinding.h"
#include "Models/HotKeys/BrightnessHotKeyScope.h"
#include "Models/HotKeys/GlobalHotKeyRegistrationSummary.h"
#include "Models/HotKeys/HotKeyCombination.h"
#include "Models/HotKeys/SceneHotKeyBinding.h"
#include "Models/LaunchAtLogin/LaunchAtLoginStatus.h"
#include "Models/Layout/ProtectedDisplayLayout.h"
#include "Models/MediaKeys/MediaKeyInterceptionStatus.h"
#include "Models/Preferences/Appearance.h"
#include "Models/Preferences/TextSize.h"
#include "Models/Presets/DisplayPreset.h"
#include "Models/EffectRecoveryState.h"
#include "Models/Language.h"
#include "Models/RecoveryJournal/RecentChangeRecoveryPrompt.h"
#include "Models/RecoveryJournal/RecoveryJournal.h"
#include "Models/Scenes/DisplayScene.h"
#include "Models/Schedules/ProfileSchedule.h"
#include "Models/Theme/ThemeVariant.h"
#include "Models/UUID.h"
#include "Models/DDC/Dump/VCPDumpReport.h"
#include "Services/DisplayStore/PrivateDisplayLabColorProfileSession.h"
#include "Models/GeneratedProfiles/GeneratedColorProfileFile.h"

namespace ulvo {

// Everything the display store publishes: the one store header a view reads. Each property
// tells its subscribers about every change (Published::subscribe is const, so a reader cannot
// assign). Only the store assigns them, on the main thread; collections are reassigned only when
// their content changes, so a routine refresh redraws nothing.
struct DisplayStoreState {
    // ---- Saved configuration (mirrors of the preferences record) ----
    // Software colour values by adjustment key (DisplayAdjustmentKeying); the record's
    // `displayAdjustments`.
    Published<std::map<std::string, ColorAdjustment>> colorAdjustments;
    Published<std::map<std::string, AdvancedColorAdjustment>> advancedColorAdjustmentsByDisplayIdentity;
    Published<std::vector<DisplayPreset>> customPresets;
    Published<std::vector<DisplayScene>> customScenes;
    Published<std::vector<DisplayGroup>> customDisplayGroups;
    Published<std::vector<DisplaySetupPreset>> customSetupPresets;
    Published<std::vector<ProfileSchedule>> profileSchedules;
    Published<std::optional<ProtectedDisplayLayout>> protectedDisplayLayout;
    // Ascending by display identity.
    Published<std::vector<SDRHDRColorProfileAssignment>> sdrHDRColorProfileAssignments;
    Published<std::map<std::string, std::vector<CustomDDCInputSource>>> customDDCInputSourcesByDisplayIdentity;
    Published<bool> autoApplyEnabled;
    Published<bool> urlPresetAutomationEnabled;
    Published<bool> softwareColorCorrectionEnabled;
    Published<TextSize> textSize;
    Published<Appearance> appearance;
    Published<ThemeVariant> themeVariant;
    Published<Language> language;
    Published<std::map<std::string, std::string>> displayAliasesByKey;
    Published<bool> brightnessSyncEnabled;
    Published<bool> adaptiveBrightnessEnabled;
    Published<bool> softwareDimmingFallbackEnabled;
    Published<std::optional<std::string>> brightnessSyncGroupID;
    Published<std::map<std::string, double>> brightnessSyncCalibrationOffsetsByDisplayIdentity;
    Published<bool> sceneHotKeysEnabled;
    Published<std::vector<SceneHotKeyBinding>> sceneHotKeyBindings;
    Published<bool> emergencyRecoveryHotKeyEnabled;
    Published<HotKeyCombination> emergencyRecoveryHotKeyCombination;
    Published<bool> brightnessHotKeysEnabled;
    Published<bool> mediaKeyBrightnessEnabled;
    Published<bool> mediaKeyVolumeEnabled;
    Published<BrightnessHotKeyScope> brightnessHotKeyScope;
    Published<std::vector<BrightnessHotKeyBinding>> brightnessHotKeyBindings;

    // ---- Runtime state ----
    // The active displays of the last refresh.
    Published<std::vector<DisplaySnapshot>> displays;
    // The display the interface works on. Assigned only through DisplayStore::setSelectedDisplayID.
    Published<std::optional<DisplayID>> selectedDisplayID;
    Published<LaunchAtLoginStatus> launchAtLoginStatus;
    Published<GlobalHotKeyRegistrationSummary> sceneHotKeyRegistrationSummary;
    Published<GlobalHotKeyRegistrationSummary> emergencyRecoveryHotKeyRegistrationSummary;
    Published<GlobalHotKeyRegistrationSummary> brightnessHotKeyRegistrationSummary;
    // The last brightness or volume key feedback; the brightness HUD shows every new value.
    Published<std::optional<BrightnessHotKeyFeedback>> brightnessHotKeyFeedback;
    Published<MediaKeyInterceptionStatus> mediaKeyInterceptionStatus{MediaKeyInterceptionStatus::disabled};
    Published<std::map<DisplayID, DisplayColorProfileState>> colorProfileStates;
    Published<std::vector<GeneratedColorProfileFile>> generatedColorProfileFiles;
    Published<std::set<DisplayID>> displayIDsWithExternalProfileChange;
    Published<std::map<DisplayID, std::string>> displayColorSpaceNames;
    // The active displays that take no colour tables, so that no software colour (brightness,
    // colour temperature, contrast, the fine tuning) reaches them, with the platform's reason as
    // it gave it (empty where it gave none). Read again at every refresh.
    Published<std::map<DisplayID, std::string>> softwareColorUnavailableReasons;
    Published<std::map<DisplayID, ColorPathLabObservation>> colorPathLabObservations;
    Published<std::map<DisplayID, ColorPathLabStatus>> colorPathLabStatuses;
    Published<std::set<DisplayID>> colorPathLabBusyDisplayIDs;
    Published<std::map<DisplayID, PrivateDisplayLabColorProfileSession>> privateDisplayLabColorProfileSessions;
    // The last probe result per display.
    Published<std::map<DisplayID, DDCSnapshot>> ddcSnapshots;
    Published<DDCCapabilityCache> ddcCapabilityCache;
    Published<std::set<DisplayID>> ddcProbeBusyDisplayIDs;
    Published<std::set<DisplayID>> ddcProbeSettlingDisplayIDs;
    Published<std::map<DisplayID, UUID>> ddcProbePhysicalLeaseRequestIDs;
    Published<std::map<DisplayID, UUID>> ddcWritePhysicalLeaseRequestIDs;
    Published<std::set<DisplayID>> ddcVCPDumpBusyDisplayIDs;
    Published<std::set<DisplayID>> ddcVCPDumpSettlingDisplayIDs;
    Published<std::map<DisplayID, VCPDumpReport>> ddcVCPDumpReports;
    // The latest write per display and control; each message is the Korean source text, shown
    // through the localization call.
    Published<std::map<DDCWriteKey, DDCWriteStatus>> ddcWriteStatuses;
    Published<std::map<DisplayID, HardwareBrightnessWriteFailure>> hardwareBrightnessWriteFailures;
    Published<std::map<DisplayID, DDCReliabilitySummary>> ddcReliabilitySummaries;
    // Effect mode and undo availability by recovery-identity raw value.
    Published<std::map<std::string, EffectRecoverySnapshot>> recoverySnapshots;
    Published<std::optional<RecentChangeRecoveryPrompt>> recentChangeRecoveryPrompt;
    Published<RecoveryJournal> recoveryJournal;
    // The one-line status the interface shows, already in the interface language.
    Published<std::string> statusMessage;
    // How many refusals the status line has carried (a request not carried out, and why). Each one
    // counts, also one in the words the line already had: the same refusal twice, or the refusal
    // of a save that failed at start, is news to the user who just asked again.
    Published<std::uint64_t> statusRefusalCount;
    // What the user must be told at start about stored settings that could not be read: the
    // damaged settings file or preferences record and where its copy is kept (English, as the
    // defaults and the preferences store word it). Nothing when everything was read, and nothing
    // again once the user has dismissed it; the status line keeps its own copy meanwhile.
    Published<std::optional<std::string>> storedSettingsDamageNotice;
};

} // namespace ulvo
