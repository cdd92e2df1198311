// Valid networks of the Domains models whose values leave the range of
// numbers: the analysis fails naming the instance, the node and the time,
// and keeps the rows computed before.
#include <gtest/gtest.h>

#include "support/DomsimRun.h"

namespace {
using OutOfRange = testing_support::NetlistRun;
}  // namespace

TEST_F(OutOfRange, FailureNamesInstanceNodeAndTime)
{
    // Each case pairs a label for the trace, a netlist, the analysis whose output files are
    // checked, and the substrings that must all appear in the error text.
    const struct {
        const char* what;
        const char* net;
        const char* analysis;
        std::vector<std::string> said;
    } cases[] = {
        {"a stored heat beyond range at the operating point",
            "H1 H 0 t VALUE=10\nC1 CTH t C_TH=1e300\nR1 RTH t 0 K=2\n.tran 1m 10m\n", "tran",
            {"C1 (CTH)", "node t", "at time 0"}},
        {"a sine whose amplitude grows without bound",
            "P1 PSINE a 0 DAMPING=-1e5 AMPL=1e5 FREQ=50\nR1 RHYD a 0 K=1e-8\n.tran 1m 100m\n", "tran",
            {"P1 (PSINE)", "at time 0.00"}},
        {"a negative capacitance", "H1 H 0 t VALUE=10\nC1 CTH t C_TH=-1e-3\nR1 RTH t 0 K=2\n.tran 1m 5\n", "tran",
            {"node t", "C1", "at time 1."}},
        {"a heat flow near the largest number", "H1 H 0 t VALUE=1e308\nR1 RTH t 0 K=2\n.op\n", "op",
            {"node t", "H1, R1", "beyond the range of numbers"}},
        {"the same in transient", "H1 H 0 t VALUE=1e308\nR1 RTH t 0 K=2\nC1 CTH t\n.tran 1m 10m\n", "tran",
            {"node t", "H1", "at time"}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        // The run must return exactly 1, not just any nonzero status.
        EXPECT_EQ(run(k.net), 1);
        for (const std::string& part : k.said)
            EXPECT_NE(err_.find(part), std::string::npos) << err_;
        // The failure must be reported as a value out of range, neither as the generic non-finite
        // write nor as a singular matrix.
        EXPECT_EQ(err_.find("a model wrote a non-finite value"), std::string::npos) << err_;
        EXPECT_EQ(err_.find("singular"), std::string::npos) << err_;
        // Rows computed before the failure stay in the analysis's partial file, while the complete
        // file is absent; for the operating-point case this is op.partial.csv.
        EXPECT_TRUE(exists(std::string(k.analysis) + ".partial.csv"));
        EXPECT_FALSE(exists(std::string(k.analysis) + ".csv"));
    }
}
