#pragma once
// telvix-cli's captures: --record FILE puts the recording adapter in front of the machine's ports
// for the whole run; --replay FILE runs the program on a replaying interface instead of a machine.
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "capture/CaptureWriter.h"
#include "capture/RecordingPorts.h"
#include "capture/ReplayPorts.h"
#include "tools/cli/CliSession.h"

// What a --replay run leaves for replay-check.
struct ReplayOutcome {
    std::optional<std::string> failure;          // why the replay stopped
    std::optional<std::int32_t> stoppedInState;  // the controller's state when it did
    ReplayProgress progress;
    bool finished = false;                   // every event met and every recorded reply read
    std::optional<std::int32_t> finalState;  // the controller's state when the run ended
    std::u16string lastStep;                 // the progress's last text
    std::optional<bool> succeeded;           // how the progress ended, when it did
    int exitCode = -1;
};

// The arguments a capture keeps: the command and its options, without those that chose the
// machine (--demo, --demo-model, --emulate, --emulate-serial) or the capture (--record, --replay,
// --replay-speed).
std::vector<std::string> CommandToKeep(const std::vector<std::string>& args);

// The machine with other ports in front of its interface.
CliMachine WithPorts(const CliMachine& machine, HidBus& bus, DeviceNotificationPort& notifications,
                     VolumePort& volumes);

class CliRecording {
  public:
    // Starts the capture file; nothing, with the reason on err, when it cannot be written.
    static std::unique_ptr<CliRecording> Start(const std::filesystem::path& file, const CaptureHeader& header,
                                               const CliMachine& machine, std::ostream& err);
    CliMachine& Machine() { return machine_; }
    // Writes how the run ended and notes the capture for the support bundle.
    void End(int exitCode);

  private:
    CliRecording(std::unique_ptr<CaptureWriter> writer, const CliMachine& machine);
    std::unique_ptr<CaptureWriter> writer_;
    RecordingPorts ports_;
    CliMachine machine_;
};
