/*
 * Decides where a desktop run gets its catalogue endpoints, its install journal file and its three
 * interface ports. Open runs OpenCatalogue and then OpenInterface. A replay takes precedence over
 * the demo, and the demo takes precedence over the PC's interface. A requested recording then
 * wraps the chosen ports, so every later read goes through it.
 */
#include "app/desktop/DesktopSources.h"

#include "catalogue/InstallJournal.h"
#include "platform/ScratchDirectory.h"
#include "platform/Utf8Path.h"
#include "sim/demo/DemoData.h"

DesktopSources::ScratchFolder::~ScratchFolder() {
    // The error_code overload keeps a failed removal from throwing out of a destructor.
    std::error_code ignored;
    if (!path.empty())
        std::filesystem::remove_all(path, ignored);
}

bool DesktopSources::Open(const std::function<std::optional<InterfacePorts>()>& openPcInterface,
                          std::string& failure, std::string& settingsProblem) {
    // The `&&` stops after a catalogue failure, so openPcInterface, which may claim the single
    // instance, is never called then.
    return OpenCatalogue(failure, settingsProblem) && OpenInterface(openPcInterface, failure);
}

bool DesktopSources::OpenCatalogue(std::string& failure, std::string& settingsProblem) {
    // The replay is opened first because it decides whether the demo catalogue serves.
    if (!request_.replayFile.empty()) {
        std::string error;
        replay_ = DesktopCapture::Replay(request_.replayFile, request_.replayAsRecorded, &error);
        if (!replay_) {
            failure = "cannot replay " + PathToUtf8(request_.replayFile) + ": " + error;
            return false;
        }
    }
    // A replay runs on the catalogue its capture was made with.
    demoCatalogue_ = request_.demo || (replay_ && replay_->ReplaysDemoCatalogue());
    if (!demoCatalogue_) {
        endpoints_ = LoadEndpointSettings(SettingsLocationsFromEnvironment(), &settingsProblem);
        // A replayed session is no install of this user's.
        if (!replay_)
            journalFile_ = DefaultInstallJournalFile();
        return true;
    }
    // Only a folder made here is stored in scratch_, so a folder the user named is never removed.
    std::filesystem::path folder = request_.demoDataDir;
    if (folder.empty()) {
        folder = MakeScratchDirectory("telvix-updater-demo-");
        if (folder.empty()) {
            failure = "cannot prepare the demo data: no folder can be made in the temporary folder";
            return false;
        }
        scratch_.path = folder;
    }
    DemoData data;
    // An engaged result is the failure text; empty means the data was written.
    if (auto problem = WriteDemoData(folder, data)) {
        failure = "cannot prepare the demo data: " + *problem;
        return false;
    }
    endpoints_ = DemoEndpoints(data, DefaultEndpointSettings().makerWebAddress);
    // The demo's installs are journaled with its data, never with the user's own.
    journalFile_ = folder / "journal.sqlite";
    return true;
}

bool DesktopSources::OpenInterface(const std::function<std::optional<InterfacePorts>()>& openPcInterface,
                                   std::string& failure) {
    if (replay_) {
        ports_ = {&replay_->Bus(), &replay_->Volumes(), &replay_->Notifications()};
    } else if (request_.demo) {
        demo_ = std::make_unique<DemoMachine>(request_.demoModel);
        ports_ = {&demo_->Bus().Hid(), &demo_->Bus().Volumes(), &demo_->Bus().Notifications()};
    } else {
        std::optional<InterfacePorts> pc = openPcInterface();
        // Returns false with failure left empty, since openPcInterface has already told the user.
        if (!pc)
            return false;
        ports_ = *pc;
    }
    if (request_.recordFile.empty())
        return true;
    std::string error;
    // Records the ports chosen above and then replaces them with the recorder's own, so the
    // program reads through the recording.
    recording_ = DesktopCapture::Record(request_.recordFile, "telvix-updater", request_.demo, *ports_.bus,
                                        *ports_.notifications, *ports_.volumes, &error);
    if (!recording_) {
        failure = error;
        return false;
    }
    ports_ = {&recording_->Bus(), &recording_->Volumes(), &recording_->Notifications()};
    return true;
}
