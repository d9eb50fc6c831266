#include "tools/cli/CliCapture.h"

#include <fstream>
#include <ostream>

#include "platform/UserDataDirectory.h"
#include "platform/Utf8Path.h"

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

CliMachine WithPorts(const CliMachine& m, HidBus& bus, DeviceNotificationPort& notifications,
                     VolumePort& volumes) {
    return CliMachine{bus,          volumes,    notifications,    m.clock,       m.system, m.endpoints,
                      m.beforeTick, m.waitTick, m.installJournal, m.diagnostics, m.stopped};
}

std::filesystem::path LastCaptureNote() {
    const std::filesystem::path data = UserDataDirectory();
    return data.empty() ? data : data / "last-capture.txt";
}

std::optional<std::filesystem::path> LastCapture() {
    const std::filesystem::path note = LastCaptureNote();
    std::ifstream in(note);
    std::string line;
    if (note.empty() || !std::getline(in, line) || line.empty())
        return std::nullopt;
    const std::filesystem::path capture = PathFromUtf8(line);
    std::error_code error;
    if (!std::filesystem::is_regular_file(capture, error))
        return std::nullopt;
    return capture;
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
    const std::filesystem::path note = LastCaptureNote();
    if (note.empty())
        return;
    std::error_code ignored;
    std::filesystem::create_directories(note.parent_path(), ignored);
    std::ofstream out(note, std::ios::trunc);
    out << PathToUtf8(std::filesystem::absolute(writer_->File(), ignored)) << "\n";
}
