// --demo-faults: the faults a user names reach the simulator's options; a malformed text changes nothing
// and says which part is wrong.

#include "sim/fault_spec.h"

#include <gtest/gtest.h>

namespace qrl::sim {
namespace {

TEST(FaultSpec, EveryFaultAndItsLimits)
{
    SimulatorOptions options;
    // The spec is a comma-separated list of name=value pairs; no error means it was accepted and
    // applied.
    ASSERT_EQ(ApplyFaultSpec("drop=0.05,repeat=0.1,garbage=1,latency=40,unplug=300,seed=7", options), std::nullopt);
    EXPECT_DOUBLE_EQ(options.faults.dropProbability, 0.05);
    EXPECT_DOUBLE_EQ(options.faults.repeatProbability, 0.1);
    EXPECT_DOUBLE_EQ(options.faults.garbageProbability, 1.0);
    EXPECT_EQ(options.answerLatencyMs, 40);
    EXPECT_EQ(options.faults.unplugAfterReports, 300u);
    EXPECT_EQ(options.seed, 7u);
    // An empty spec leaves the earlier values, such as the seed set above, as they are.
    ASSERT_EQ(ApplyFaultSpec("", options), std::nullopt) << "nothing named, nothing changed";
    EXPECT_EQ(options.seed, 7u);

    const struct
    {
        const char* spec;
        const char* named;
    } refused[] = {
        {"drop=1.5", "'drop=1.5'"},
        {"drop=0,05", "'05'"},
        {"drop=", "'drop='"},
        {"repeat=-0.1", "'repeat=-0.1'"},
        {"latency=70000", "'latency=70000'"},
        {"unplug=x", "'unplug=x'"},
        {"seed=1,flood=1", "'flood=1'"},
        {"garbage=0.1.2", "'garbage=0.1.2'"},
    };
    // Each refused spec is applied to fresh options, which must keep their defaults, and the error
    // must quote the offending part; in "drop=0,05" the comma splits the value, so the part quoted
    // is "05".
    for (const auto& c : refused) {
        SCOPED_TRACE(c.spec);
        SimulatorOptions untouched;
        const auto error = ApplyFaultSpec(c.spec, untouched);
        ASSERT_TRUE(error.has_value());
        EXPECT_NE(error->find(c.named), std::string::npos) << *error;
        EXPECT_EQ(untouched.seed, SimulatorOptions().seed);
        EXPECT_EQ(untouched.faults.dropProbability, 0.0);
    }
}

} // namespace
} // namespace qrl::sim
