/*
 * Builds the pieces of a --record run: the argument list stored in the capture header, and a
 * CliRecording that opens the capture writer, puts recording ports between the program and the
 * machine's HID bus, notifications and volumes, and hands out a machine that uses them. RunCli
 * starts it before the session, runs the command on Machine(), then calls End with the exit code
 * so the capture closes with an End event.
 */
#include "tools/cli/CliCapture.h"

#include <fstream>
#include <ostream>

#include "app/SupportBundle.h"

// Example: {"--demo", "--record", "run.cap", "status", "--json"} keeps {"status", "--json"}; the
// "--record=run.cap" form drops only itself.
std::vector<std::string> CommandToKeep(const std::vector<std::string>& args) {
    static const std::vector<std::string> kWithValue = {"--demo-model", "--emulate", "--emulate-serial",
                                                        "--record",     "--replay",  "--replay-speed"};
    std::vector<std::string> kept;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--demo")
            continue;
        bool dropped = false;
        for (const std::string& option : kWithValue) {
            if (arg == option) {
                // Skips the option's separate value; when the option is the last argument, i
                // passes the end and the loop stops.
                ++i;  // and its value
                dropped = true;
            } else if (arg.rfind(option + "=", 0) == 0) {
                dropped = true;
            }
        }
        if (!dropped)
            kept.push_back(arg);
    }
    return kept;
}

// Copies every field of m except the three ports; note the parameters come in a different order
// from CliMachine's fields.
CliMachine WithPorts(const CliMachine& m, HidBus& bus, DeviceNotificationPort& notifications,
                     VolumePort& volumes) {
    return CliMachine{bus,          volumes,    notifications,    m.clock,       m.system, m.endpoints,
                      m.beforeTick, m.waitTick, m.installJournal, m.diagnostics, m.stopped};
}

std::unique_ptr<CliRecording> CliRecording::Start(const std::filesystem::path& file,
                                                  const CaptureHeader& header, const CliMachine& machine,
                                                  std::ostream& err) {
    std::string error;
    auto writer = CaptureWriter::Create(file, header, &error);
    if (!writer) {
        err << "error: " << error << "\n";
        return nullptr;
    }
    return std::unique_ptr<CliRecording>(new CliRecording(std::move(writer), machine));
}

// Member order matters: ports_ is built from *writer_ and machine_ from ports_, so writer_, ports_
// and machine_ must stay declared in that order.
CliRecording::CliRecording(std::unique_ptr<CaptureWriter> writer, const CliMachine& machine)
    : writer_(std::move(writer)),
      ports_(machine.bus, machine.notifications, machine.volumes, *writer_),
      machine_(WithPorts(machine, ports_.Hid(), ports_.Notifications(), ports_.Volumes())) {}

void CliRecording::End(int exitCode) {
    CaptureEvent end;
    end.kind = CaptureEventKind::End;
    end.exitCode = exitCode;
    writer_->Write(std::move(end));
    writer_->Flush();
    NoteLastCapture(writer_->File());
}
