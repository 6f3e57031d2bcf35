/*
 * Checks the analyzer settings calls against the simulated instrument. Each plain and VB-prefixed
 * call must return 1 and send exactly the expected lines, in order and byte for byte. Once the
 * connection has dropped, each call must return 0. analyzer_ answers queries, and
 * analyzerLines_.next(n) takes the next n recorded lines, so each call's lines are consumed before
 * the next call runs.
 */
#include "tests/instruments/melvox_fixture.h"

#include <climits>
#include <functional>

namespace melvoxtest {
namespace {

// One call under test: a label for failure messages, the call itself and the lines it must send.
struct SettingCase {
    const char* name;
    std::function<int()> call;
    Lines expected;
};

class MelvoxSettings : public MelvoxTest {};

TEST_F(MelvoxSettings, SendTheirLinesByteForByte)
{
    const Lines pars = {"DISP:TRAC:Y:RLEV -10dBm\n", "INP:ATT 0dB\n",      "FREQ:CENT 2437MHZ\n",
                        "FREQ:SPAN 20MHZ\n",         "BAND 1MHZ\n",        "BAND:VID 100KHZ\n",
                        "CALC1:MARK:PEXC 2dB\n"};
    // The attenuation line is the reference level plus 10: -10 dBm gives 0 dB, and INT_MAX gives
    // 2147483657 dB, so the sum is expected without wrapping into a negative number.
    const SettingCase cases[] = {
        {"SetSpecRST", SetSpecRST, {"*CLS\n", "*RST\n", "SYST:DISP:UPD ON\n"}},
        {"VBSetSpecRST", VBSetSpecRST, {"*CLS\n", "*RST\n", "SYST:DISP:UPD ON\n"}},
        {"SetSpecDispON", SetSpecDispON, {"SYST:DISP:UPD ON\n"}},
        {"VBSetSpecDispON", VBSetSpecDispON, {"SYST:DISP:UPD ON\n"}},
        {"SetSpecCenFrq", [] { return SetSpecCenFrq(2437); }, {"FREQ:CENT 2437MHZ\n"}},
        {"SetSpecCenFrq negative", [] { return SetSpecCenFrq(-5); }, {"FREQ:CENT -5MHZ\n"}},
        {"VBSetSpecCenFrq", [] { return VBSetSpecCenFrq(2412); }, {"FREQ:CENT 2412MHZ\n"}},
        {"SetSpecRLATT", [] { return SetSpecRLATT(-10, 0); }, {"DISP:TRAC:Y:RLEV -10dBm\n", "INP:ATT 0dB\n"}},
        {"VBSetSpecRLATT", [] { return VBSetSpecRLATT(20, 30); }, {"DISP:TRAC:Y:RLEV 20dBm\n", "INP:ATT 30dB\n"}},
        {"SetSpecBW", [] { return SetSpecBW(1, 100); }, {"BAND 1MHZ\n", "BAND:VID 100KHZ\n"}},
        {"VBSetSpecBW", [] { return VBSetSpecBW(3, 300); }, {"BAND 3MHZ\n", "BAND:VID 300KHZ\n"}},
        {"SetSpecPars", [] { return SetSpecPars(2437, 20, -10); }, pars},
        {"VBSetSpecPars", [] { return VBSetSpecPars(2437, 20, -10); }, pars},
        {"SetSpecPars at the top of the int range",
         [] { return SetSpecPars(INT_MIN, 0, INT_MAX); },
         {"DISP:TRAC:Y:RLEV 2147483647dBm\n", "INP:ATT 2147483657dB\n", "FREQ:CENT -2147483648MHZ\n",
          "FREQ:SPAN 0MHZ\n", "BAND 1MHZ\n", "BAND:VID 100KHZ\n", "CALC1:MARK:PEXC 2dB\n"}},
    };
    for (const SettingCase& c : cases) {
        EXPECT_EQ(c.call(), 1) << c.name;
        EXPECT_EQ(analyzerLines_.next(c.expected.size()), c.expected) << c.name;
    }
}

TEST_F(MelvoxSettings, ReportABusFailure)
{
    // Hanging up on *RST ends the connection after *CLS and *RST arrive. Those two lines are
    // consumed, and the test waits until no client is connected before running the calls that must
    // now return 0.
    analyzer_.answer("*RST", Response::hangUp());
    SetSpecRST();
    analyzerLines_.next(2);
    ASSERT_TRUE(analyzer_.waitForConnections(0));
    const std::pair<const char*, std::function<int()>> cases[] = {
        {"SetSpecRST", SetSpecRST},
        {"SetSpecDispON", VBSetSpecDispON},
        {"SetSpecCenFrq", [] { return SetSpecCenFrq(2437); }},
        {"SetSpecRLATT", [] { return SetSpecRLATT(-10, 0); }},
        {"SetSpecBW", [] { return SetSpecBW(1, 100); }},
        {"SetSpecPars", [] { return SetSpecPars(2437, 20, -10); }},
    };
    for (const auto& [name, call] : cases)
        EXPECT_EQ(call(), 0) << name;
}

} // namespace
} // namespace melvoxtest
