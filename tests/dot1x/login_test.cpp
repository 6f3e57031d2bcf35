// The 802.1X login against the simulated client library: the order of its
// calls, each result, the names it looks for, and its waits on the virtual clock.

#include "core/link_info_page.h"
#include "security/authentication_8021x.h"
#include "tests/core/adapter_world.h"
#include "tests/core/form_fixture.h"
#include "tests/dot1x/simulated_dot1x.h"

#include <QListWidget>

namespace {

using Log = std::vector<std::string>;

// Builds the JSON world for one test: the system's windows9x flag, one adapter with the given
// description, and one network. The dot1x member is added only when it is non-empty, so an empty
// string gives a network without 802.1X settings. The description is pasted in unescaped, so it
// must not contain quotes or backslashes.
std::string world(bool windows9x, const std::string& description, const std::string& dot1x)
{
    // In the raw literal the matching device id keeps both backslashes, so the JSON parser reads
    // them as one escaped backslash.
    return R"({"system": {"windows9x": )" + std::string(windows9x ? "true" : "false")
           + R"(}, "adapters": [{"name": "TesselUSB0", "description": ")" + description
           + R"(", "instance": "0007", "matchingDeviceId": "USB\\VID_0B3B&PID_1630", "mac": "00:0B:3B:4D:21:7A"}],
              "networks": [{"bssid": "00:0B:3B:10:00:01", "ssid": "Secure", "channel": 6, "signal": -50)"
           + (dot1x.empty() ? "" : R"(, "dot1x": )" + dot1x) + "}]}";
}

constexpr const char* kUsbAdapter = "Tessel R-510 IEEE 802.11b USB Adapter";
constexpr const char* kAnswersAfter10s = R"({"user": "anna", "password": "pw", "answerMs": 10000})";

class Login : public FormFixture {
protected:
    // Each advance of the fixture's virtual clock also advances the simulated library by the same
    // amount. The program's sleeps therefore move the library's answer timing, and no real time
    // passes.
    Login() { clock_.onAdvance = [this](uint64_t ms) { dot1x_.advanceMs(static_cast<int64_t>(ms)); }; }

    // Starts the program on a world both libraries share, with its adapter selected.
    void startOn(const std::string& worldJson, const std::string& libraryWorld = {})
    {
        writeConfig(adapter_world::kConfig);
        loadWorld(worldJson);
        // When no separate library world is given, the library loads the same JSON as the program.
        // Otherwise the two can name the adapter differently. A world that fails to load ends the
        // test here.
        ASSERT_TRUE(dot1x_.loadWorld(libraryWorld.empty() ? worldJson : libraryWorld));
        start();
        // Row 0 is selected because the login works with the adapter selected in the list that
        // auth_ holds.
        window_.linkInfoPage->AdapterList->setCurrentRow(0);
        // The log is cleared so that it holds only the calls made by login(), which the exact
        // expected lists depend on.
        dot1x_.clearCallLog();
    }

    int16_t login(const std::string& password = "pw")
    {
        // Elapsed time is measured from the start of the latest login, so a second login in one
        // test is timed on its own.
        startMs_ = clock_.elapsedMs();
        return auth_.authenticate8021x("PelGo", "anna", password);
    }
    uint64_t elapsedMs() const { return clock_.elapsedMs() - startMs_; }

    SimulatedDot1x dot1x_;
    // auth_ is declared after dot1x_, so it is built after the simulated library exists.
    Authentication8021x auth_{program_, *window_.linkInfoPage->AdapterList, SimulatedDot1x::libraryPath()};
    uint64_t startMs_ = 0;
};

TEST_F(Login, AuthenticatedAtTheThirdPollAfterItsWaits)
{
    startOn(world(false, kUsbAdapter, kAnswersAfter10s));
    EXPECT_EQ(login(), auth8021x::kAuthenticated);

    // Context handles are numbered from 1 in order of creation: 1 is global, 2 the iterator, 3 the
    // adapter, and 4 to 9 status or result contexts. Each status context is released except 9,
    // which goes out with 1 and 3 at the end. The password appears only as <password>.
    const Log expected = {
        R"(VBAcGlobalOpenContext("PelGo"))", "VBAcContextType(1)", "VBAcIterateAdapters(1)", "VBAcContextType(2)",
        "VBAcIterateAdaptersNext(2)", "VBAcContextType(3)", "VBAcAdapterGetName(3, 1000)", "VBAcStatusNumber(4)",
        "VBAcContextRelease(4)", "VBAcContextRelease(2)", "VBAcAdapterAuthenticate(3, 0)", "VBAcContextRelease(5)",
        R"(VBAcContextConfigMd5Credentials(3, "anna", <password>))", "VBAcContextRelease(6)",
        "VBAcAdapterQuery(3, 1000)", "VBAcStatusNumber(7)", "VBAcContextRelease(7)",
        "VBAcAdapterQuery(3, 1000)", "VBAcStatusNumber(8)", "VBAcContextRelease(8)",
        "VBAcAdapterQuery(3, 1000)", "VBAcStatusNumber(9)",
        "VBAcContextRelease(1)", "VBAcContextRelease(3)", "VBAcContextRelease(9)"};
    EXPECT_EQ(dot1x_.callLog(), expected);
    // 22 ms of sleeps, the 2-second wait, then two polls each followed by their 6- and 5-second waits.
    const uint64_t least = 22 + 2000 + 2 * 110 + 6000 + 5000 + 100;
    // The least time is 22 + 2000 + 220 + 6000 + 5000 + 100 = 13342 ms. The next check allows
    // under 50 ms more.
    EXPECT_GE(elapsedMs(), least);
    EXPECT_LT(elapsedMs(), least + 50);
    // Success must leave no library context open and both program context globals at 0.
    EXPECT_EQ(dot1x_.liveContexts(), 0);
    EXPECT_EQ(program_.state.gAcGlobalContext, 0);
    EXPECT_EQ(program_.state.gAcAdapterContext, 0);

    // A second login neither stops nor releases anything before it opens its context.
    dot1x_.clearCallLog();
    EXPECT_EQ(login(), auth8021x::kAuthenticated);
    EXPECT_EQ(dot1x_.callLog().front(), R"(VBAcGlobalOpenContext("PelGo"))");
}

TEST_F(Login, MissingLibraryIsReportedAndLogsNothingOn)
{
    startOn(world(false, kUsbAdapter, kAnswersAfter10s));
    // This path points into the test folder, where no library was written, so loading fails.
    Authentication8021x withoutLibrary(program_, *window_.linkInfoPage->AdapterList,
                                       (folder_ / "libDot1xMD5.so").string());
    EXPECT_EQ(withoutLibrary.authenticate8021x("PelGo", "anna", "pw"), auth8021x::kNotAuthenticated);
    ASSERT_EQ(dialogs_.shown.size(), 1u);
    // Only the prefix is checked; the rest of the message text is left open.
    EXPECT_TRUE(dialogs_.shown[0].text.startsWith("Run-time error '53'"));
    EXPECT_EQ(program_.state.gAcGlobalContext, 0);
}

TEST(Dot1xWorld, NetworkLoginSettingsAreChecked)
{
    SimulatedDot1x dot1x;
    const auto network = [](const std::string& dot1xMember) {
        return R"({"networks": [{"bssid": "00:0B:3B:10:00:01", "ssid": "S", "channel": 6, "signal": -50, "dot1x": )"
               + dot1xMember + "}]}";
    };
    // answerMs may be left out, but user and password are required.
    EXPECT_TRUE(dot1x.loadWorld(network(R"({"user": "anna", "password": "pw"})")));
    // Refused settings are: no user, a negative answerMs, an unknown member, and a value that is
    // not an object.
    for (const char* bad : {R"({"password": "pw"})", R"({"user": "anna", "password": "pw", "answerMs": -1})",
                            R"({"user": "anna", "password": "pw", "secret": 1})", R"("anna")"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(dot1x.loadWorld(network(bad)));
    }
}

struct FailureCase {
    const char* what;
    std::string dot1x; // the network's 802.1X settings
    std::string force; // an export the library is made to answer differently
    // The value the forced export returns.
    int32_t forced;
    // The value authenticate8021x is expected to return.
    int16_t result;
    int queries;       // adapter polls made
    uint64_t leastMs;  // virtual time the login took at least
};

class LoginFailure : public Login, public testing::WithParamInterface<FailureCase> {};

// 22 + 2000 + 13 × 110 + 6000 + 5000 + 4000 + 3000 = 21452 ms, the least time for a login that
// makes all 13 polls.
constexpr uint64_t kAllPollsMs = 22 + 2000 + 13 * 110 + 6000 + 5000 + 4000 + 3000;

// Two different causes both give result 4: polls running out, and the adapter name not being read.
// Only the query count tells them apart. Test names are the case indices 0 to 4.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoginFailure,
    testing::Values(FailureCase{"wrong password", R"({"user": "anna", "password": "other", "answerMs": 0})", "", 0, 4,
                                13, kAllPollsMs},
                    FailureCase{"no 802.1X network answers", "", "", 0, 4, 13, kAllPollsMs},
                    FailureCase{"no adapter iterator", kAnswersAfter10s, "VBAcIterateAdapters", 0, 2, 0, 20},
                    FailureCase{"an entry that is no adapter", kAnswersAfter10s, "VBAcIterateAdaptersNext", 999, 3, 0,
                                20},
                    FailureCase{"adapter name not read", kAnswersAfter10s, "VBAcStatusNumber", 0, 4, 0, 20}),
    [](const auto& info) { return std::to_string(info.index); });

TEST_P(LoginFailure, GivesItsResultAndReleasesEverything)
{
    const FailureCase& c = GetParam();
    SCOPED_TRACE(c.what);
    startOn(world(false, kUsbAdapter, c.dot1x));
    if (!c.force.empty())
        dot1x_.forceResult(c.force, c.forced);
    EXPECT_EQ(login(), c.result);
    EXPECT_EQ(dot1x_.count("VBAcAdapterQuery"), c.queries);
    // The adapter is told to authenticate once exactly when polling took place, and never when the
    // login stopped before it.
    EXPECT_EQ(dot1x_.count("VBAcAdapterAuthenticate("), c.queries ? 1 : 0);
    EXPECT_GE(elapsedMs(), c.leastMs);
    // Every failure path must still release all contexts and reset the program's globals.
    EXPECT_EQ(dot1x_.liveContexts(), 0);
    EXPECT_EQ(program_.state.gAcGlobalContext, 0);
    EXPECT_EQ(program_.state.gAcAdapterContext, 0);
}

TEST_F(Login, GlobalContextOfAnotherTypeIsOpenedAndReleasedOnly)
{
    startOn(world(false, kUsbAdapter, kAnswersAfter10s));
    // When the type check answers 0 for the global context, the login stops at once. The log holds
    // only the open, the check and the release of context 1.
    dot1x_.forceResult("VBAcContextType", 0);
    EXPECT_EQ(login(), auth8021x::kNoGlobalContext);
    EXPECT_EQ(dot1x_.callLog(), (Log{R"(VBAcGlobalOpenContext("PelGo"))", "VBAcContextType(1)", "VBAcContextRelease(1)"}));
}

struct NameCase {
    const char* what;
    bool windows9x;
    std::string description;
    std::string libraryDescription; // the library's own world, when it differs
    // The name expected in gAcAdapterName after the login.
    std::string nameSought;
    int16_t result;
};

class LoginName : public Login, public testing::WithParamInterface<NameCase> {};

// Case 0: the library knows the adapter by its description followed by " #2", yet the plain
// description is sought and found. Case 1: under Windows 9x the sought name is this fixed string,
// double space included. Case 3: an unknown description under Windows 9x leaves no name, and the
// library is never called.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoginName,
    testing::Values(
        NameCase{"description with more text after it", false, kUsbAdapter, std::string(kUsbAdapter) + " #2",
                 kUsbAdapter, 0},
        NameCase{"Windows 9x product name", true, kUsbAdapter, "", "Tessel R-510  802.11b Wireless LAN", 0},
        NameCase{"no library adapter of that name", false, kUsbAdapter, "Another adapter", kUsbAdapter, 4},
        NameCase{"no Windows 9x name means no adapter", true, "Unknown adapter", "", "", 4}),
    [](const auto& info) { return std::to_string(info.index); });

TEST_P(LoginName, AdapterIsSoughtByTheNameTheLibraryKnowsItBy)
{
    const NameCase& c = GetParam();
    SCOPED_TRACE(c.what);
    const std::string worldJson = world(c.windows9x, c.description, kAnswersAfter10s);
    // The library's world differs from the program's only in the adapter description.
    startOn(worldJson, c.libraryDescription.empty() ? worldJson
                                                    : world(c.windows9x, c.libraryDescription, kAnswersAfter10s));
    EXPECT_EQ(login(), c.result);
    EXPECT_EQ(program_.state.gAcAdapterName, c.nameSought);
    // With no name to seek, the library is never called. Otherwise credentials are configured only
    // when the login succeeded.
    if (c.nameSought.empty())
        EXPECT_TRUE(dot1x_.callLog().empty());
    else
        EXPECT_EQ(dot1x_.count("VBAcContextConfigMd5Credentials(3, \"anna\""), c.result == 0 ? 1 : 0);
    EXPECT_EQ(dot1x_.liveContexts(), 0);
}

} // namespace
