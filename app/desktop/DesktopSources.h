#pragma once
// Where a desktop program's interface and catalogue come from, as its command line asks: a replayed
// capture, the demo (an emulated interface with the embedded catalogue and image store), or the
// PC's own interface and the catalogue its settings name; a recording, when asked, stands in front
// of whichever it is. Toolkit-free: the Qt and the Win32 programs start through it alike.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/DesktopCapture.h"
#include "catalogue/EndpointSettings.h"
#include "sim/demo/DemoMachine.h"

// What the command line asked for.
struct DesktopRequest {
    bool demo = false;
    std::string demoModel;
    std::filesystem::path demoDataDir;  // empty: a scratch folder that goes with the run
    std::filesystem::path recordFile;   // empty: no recording
    std::filesystem::path replayFile;   // empty: no replay
    bool replayAsRecorded = false;
};

// The three ports the program reads the interface through.
struct InterfacePorts {
    HidBus* bus = nullptr;
    VolumePort* volumes = nullptr;
    DeviceNotificationPort* notifications = nullptr;
};

class DesktopSources {
  public:
    explicit DesktopSources(DesktopRequest request) : request_(std::move(request)) {}
    DesktopSources(const DesktopSources&) = delete;
    DesktopSources& operator=(const DesktopSources&) = delete;

    // Opens the catalogue and the interface. The PC's own interface comes from openPcInterface,
    // whose ports must outlive this object; it answers nothing when the program must not go on
    // (another copy runs), having told the user itself. False when the program cannot start,
    // with the reason in failure (empty after such a refusal). A settings file that cannot be
    // read is no such reason (the defaults serve): it is told in settingsProblem.
    bool Open(const std::function<std::optional<InterfacePorts>()>& openPcInterface, std::string& failure,
              std::string& settingsProblem);

    const EndpointSettings& Endpoints() const { return endpoints_; }
    const std::filesystem::path& JournalFile() const { return journalFile_; }  // empty: none kept
    // The demo's catalogue serves: the demo, or a replay of a capture made on it.
    bool DemoCatalogue() const { return demoCatalogue_; }
    DemoMachine* Demo() const { return demo_.get(); }
    // The recording, else the replay; nothing when the run does neither.
    DesktopCapture* Capture() const { return recording_ ? recording_.get() : replay_.get(); }
    const InterfacePorts& Ports() const { return ports_; }

  private:
    bool OpenCatalogue(std::string& failure, std::string& settingsProblem);
    bool OpenInterface(const std::function<std::optional<InterfacePorts>()>& openPcInterface,
                       std::string& failure);

    // A scratch demo folder goes with the run, after everything that reads it.
    struct ScratchFolder {
        std::filesystem::path path;
        ~ScratchFolder();
    };

    ScratchFolder scratch_;
    DesktopRequest request_;
    EndpointSettings endpoints_;
    std::filesystem::path journalFile_;
    bool demoCatalogue_ = false;
    std::unique_ptr<DesktopCapture> replay_;
    std::unique_ptr<DemoMachine> demo_;
    std::unique_ptr<DesktopCapture> recording_;  // in front of the ports above: goes first
    InterfacePorts ports_;
};
