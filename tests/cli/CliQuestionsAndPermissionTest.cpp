// Questions without a terminal, answered by option or on the terminal; the permission hint.
#include <gtest/gtest.h>

#include <sstream>

#include "app/ControllerTexts.h"
#include "app/UpdaterContext.h"
#include "tests/cli/CliBed.h"
#include "tools/cli/CliCommands.h"

namespace {
// An interface carrying withdrawn software, so start-up asks whether to upgrade.
CliBedOptions ObsoleteInterface() {
    // Software 1060 build 1 is what makes start-up ask the upgrade question.
    CliBedOptions options;
    options.carries = {{1060, 1}};
    return options;
}
}  // namespace

// With no terminal and neither `--yes` nor `--no`, the question is refused with exit 2. Nothing is
// flashed and the software stays 1060.
TEST(CliQuestions, WithoutATerminalOrAnAnswerOptionTheQuestionIsRefused) {
    REQUIRE_CLI_SERVERS(servers);
    CliBed bed(*servers, ObsoleteInterface());
    const CliRun run = bed.Run({"status"});
    EXPECT_EQ(run.exitCode, 2) << run.out << run.err;
    EXPECT_NE(run.err.find("obsolete software version"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("give --yes or --no"), std::string::npos);
    EXPECT_EQ(bed.telvix.flash->ProgramCount(), 0);
    EXPECT_EQ(bed.telvix.application->Software().softwareId, 1060);
}

TEST(CliQuestions, NoDeclinesAndTheCommandRuns) {
    REQUIRE_CLI_SERVERS(servers);
    CliBed bed(*servers, ObsoleteInterface());
    // `--no` echoes the prompt with its answer on stderr, and `status` then reports the unchanged
    // 1060.
    const CliRun run = bed.Run({"--no", "status"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("Do you want to upgrade? [no]"), std::string::npos) << run.err;
    EXPECT_EQ(TextField(run.out, "softwareId"), "1060");
    EXPECT_EQ(bed.telvix.flash->ProgramCount(), 0);
}

TEST(CliQuestions, OnATerminalTheAnswerIsAskedForUntilItIsYesOrNo) {
    REQUIRE_CLI_SERVERS(servers);
    CliBedOptions options = ObsoleteInterface();
    options.terminal = true;
    // "perhaps" is not accepted, so the prompt is repeated. "n" ends it, giving two `[y/n]`
    // prompts in total.
    options.typedAnswers = {"perhaps", "n"};
    CliBed bed(*servers, options);
    const CliRun run = bed.Run({"status"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::size_t prompts = 0;
    // Each search starts one past the previous match, so every occurrence is counted once.
    for (std::size_t at = run.err.find("[y/n]"); at != std::string::npos; at = run.err.find("[y/n]", at + 1))
        ++prompts;
    EXPECT_EQ(prompts, 2u);
    EXPECT_EQ(bed.telvix.flash->ProgramCount(), 0);
}

namespace {
// The interface is on the bus but this user may not open its device node.
class DenyingBus final : public HidBus {
  public:
    // Collections are listed from the real bus, so the interface looks present. Every string read
    // and every open fails, and `OpenDenied` reports a refusal for any path.
    explicit DenyingBus(HidBus& inner) : inner_(inner) {}
    std::vector<HidCollectionInfo> ListCollections() override { return inner_.ListCollections(); }
    std::optional<std::u16string> ReadProductString(const std::string&) override { return std::nullopt; }
    std::optional<std::u16string> ReadSerialString(const std::string&) override { return std::nullopt; }
    std::unique_ptr<HidReadHandle> OpenRead(const std::string&) override { return nullptr; }
    std::unique_ptr<HidWriteHandle> OpenWrite(const std::string&) override { return nullptr; }
    bool OpenDenied(const std::string&) override { return true; }

  private:
    HidBus& inner_;
};
}  // namespace

TEST(CliPermission, APresentInterfaceThatCannotBeOpenedNamesTheUdevRule) {
    REQUIRE_CLI_SERVERS(servers);
    CliBed bed(*servers, CliBedOptions{});
    DenyingBus denying(bed.bus.Hid());
    // `denying` wraps the bed's own HID bus and must outlive every run that uses it.
    bed.UseBus(denying);
    // A present but unopenable interface exits 3 with the permission text and the udev rule name,
    // never the not-found text.
    const CliRun run = bed.Run({"--timeout", "2", "status"});
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_NE(run.err.find("permission denied"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("70-telvix-interface.rules"), std::string::npos);
    EXPECT_EQ(run.err.find("no Telvix interface found"), std::string::npos);
}

TEST(CliPermission, TheDeviceAreaSaysSoInsteadOfDisconnected) {
    REQUIRE_CLI_SERVERS(servers);
    CliBed bed(*servers, CliBedOptions{});
    DenyingBus denying(bed.bus.Hid());
    bed.UseBus(denying);
    std::ostringstream out, err;
    // A session is driven directly to inspect its device area, which a CLI run does not expose.
    CliSession session(bed.Machine(), CliTerminal{out, err, false, AnswerPolicy::No, false, {}});
    session.Start();
    EXPECT_TRUE(session.RunUntil([&] { return session.deviceArea.status == texts::kDevicePermissionDenied; },
                                 std::chrono::seconds(10)));
    // The icon stays "disconnected" while the status text says permission denied.
    EXPECT_EQ(session.deviceArea.icon, ICON_USB_DISCONNECTED);
    EXPECT_TRUE(OpenFailureHint(session.Context()).has_value());
}

TEST(CliPermission, NoInterfaceAtAllIsDeviceNotFoundWithoutTheHint) {
    REQUIRE_CLI_SERVERS(servers);
    CliBed bed(*servers, CliBedOptions{});
    // With nothing on the bus, the exit code is still 3, but no permission hint is given.
    bed.box.Unplug();
    const CliRun run = bed.Run({"--timeout", "2", "status"});
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_NE(run.err.find("no Telvix interface found"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("permission"), std::string::npos);
}
