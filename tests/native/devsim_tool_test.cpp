// The control tool's command line: what each command does to the devices, and clear
// refusals (exit code 2) for bad arguments.
#include "devsim_test_support.h"

#include <sstream>

#include "devsim/tool/commands.h"

namespace devsimtest {
namespace {

using devsim::Variant;

// Each test gets its own state folder from DevsimTest; the tool's commands act on that folder
// through a Control, and this fixture captures what they print and announce.
class DevsimToolTest : public DevsimTest {
protected:
    // Both streams are emptied before each command, so checks on out and err see only the last
    // one; notified is never cleared and collects every announcement since the test began.
    int Run(std::vector<std::string> args) {
        out.str("");
        err.str("");
        devsim::Control control(folder_);
        // The callback receives each device change that a command announces, with true for an
        // arrival and false for a removal.
        return devsim::RunCommand(args, control, [this](Variant v, bool arrival) { notified.push_back({v, arrival}); },
                                  out, err);
    }
    std::ostringstream out, err;
    std::vector<std::pair<Variant, bool>> notified;
};

TEST_F(DevsimToolTest, BadArgumentsAreRefusedWithTheReason) {
    struct Case { std::vector<std::string> args; const char* reason; };
    const Case cases[] = {
        {{}, "no command"},
        {{"jump"}, "unknown command"},
        {{"plug"}, "needs a VARIANT"},
        {{"plug", "sparrow"}, "unknown variant"},
        {{"plug", "tern", "now"}, "wrong arguments"},
        {{"press", "tern", "wheel", "1"}, "profile N or stage N"},
        {{"press", "tern", "stage", "two"}, "profile N or stage N"},
        {{"fail", "tern", "Device_Get_VID_Plover"}, "not an entry point of Corvantis_Tern.dll"},
        {{"fail", "tern", "Device_Get_VID_Tern", "0"}, "from 1"},
        {{"fail", "tern", "Device_Get_VID_Tern", "3x"}, "from 1"},
        {{"model", "plover", "strip"}, "only the tern"},
        {{"model", "tern", "long"}, "strip or standard"},
        {{"trace"}, "unknown command"},
    };
    // Every bad argument list must exit with kExitUsage and name its reason somewhere in err; the
    // reason is matched as a substring, not as the whole message.
    for (const Case& c : cases) {
        EXPECT_EQ(Run(c.args), devsim::kExitUsage);
        EXPECT_NE(err.str().find(c.reason), std::string::npos) << err.str();
    }
    // Because notified accumulates, this single check shows that none of the refused commands
    // announced a change.
    EXPECT_TRUE(notified.empty());
}

TEST_F(DevsimToolTest, CommandsChangeTheSharedDevices) {
    EXPECT_EQ(Run({"unplug", "heron_driver"}), 0);
    EXPECT_FALSE(folder_->read(Variant::heron_driver).present);
    EXPECT_EQ(Run({"plug", "heron_driver"}), 0);
    EXPECT_TRUE(folder_->read(Variant::heron_driver).present);
    // Unplug then plug is announced as a removal followed by an arrival, in that order.
    EXPECT_EQ(notified, (std::vector<std::pair<Variant, bool>>{{Variant::heron_driver, false}, {Variant::heron_driver, true}}));

    EXPECT_EQ(Run({"fail", "avocet", "Device_Get_Increased_Random_Time", "3"}), 0);
    EXPECT_EQ(folder_->read(Variant::avocet).failures.at("Device_Get_Increased_Random_Time"), 3);
    // Without a count, fail records kFailAlways instead of a number.
    EXPECT_EQ(Run({"fail", "avocet", "InitMCUDevice_Avocet"}), 0);
    EXPECT_EQ(folder_->read(Variant::avocet).failures.at("InitMCUDevice_Avocet"), devsim::kFailAlways);
    EXPECT_EQ(Run({"list"}), 0);
    EXPECT_NE(out.str().find("avocet: plugged, configuration valid, fails Device_Get_Increased_Random_Time 3x, fails InitMCUDevice_Avocet always"),
              std::string::npos) << out.str();
    EXPECT_EQ(Run({"fail", "avocet", "clear"}), 0);
    EXPECT_TRUE(folder_->read(Variant::avocet).failures.empty());

    EXPECT_EQ(Run({"model", "tern", "strip"}), 0);
    EXPECT_TRUE(folder_->read(Variant::tern).stripModel);
    EXPECT_EQ(Run({"corrupt", "tern"}), 0);
    EXPECT_FALSE(folder_->read(Variant::tern).memory.valid(Variant::tern));
    // The arguments are valid here, so the refusal is kExitFailed rather than kExitUsage: the
    // corrupted device has no configuration to switch profiles on.
    EXPECT_EQ(Run({"press", "tern", "profile", "1"}), devsim::kExitFailed) << "a device without configuration";
    EXPECT_EQ(Run({"reset", "tern"}), 0);
    devsim::DeviceState s = folder_->read(Variant::tern);
    // Reset restores factory image 1 and also drops the strip model set earlier.
    EXPECT_EQ(s.memory.bytes(), devsim::ModelOf(Variant::tern).factoryImage(1).bytes());
    EXPECT_FALSE(s.stripModel);

    EXPECT_EQ(Run({"trace", (dir_ / "t.txt").string()}), 0);
    EXPECT_EQ(folder_->tracePath(), dir_ / "t.txt");
    EXPECT_EQ(Run({"trace", "off"}), 0);
    EXPECT_TRUE(folder_->tracePath().empty());
}

} // namespace
} // namespace devsimtest
