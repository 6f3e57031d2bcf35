/*
 * Checks the Melvox instrument library at its boundaries: which symbols libMelvox.so exports, how
 * its round behaves, which instrument a command reaches when two are open, and what each call
 * returns when the bus fails. The symbol checks load the library with dlopen and look names up
 * with dlsym. The bus checks use the MelvoxTest fixture, whose two simulators stand for the
 * analyzer and the power meter, and watch their lines and connection counts. The last test runs
 * every function in a separate process, from a copy of the library whose folder holds no bus
 * library.
 */
#include "tests/instruments/melvox_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>

namespace melvoxtest {
namespace {

// Decorated names of the plain exports (C++ linkage) and their C-linkage twins.
struct ExportNames {
    const char* plain;
    const char* twin; // nullptr: no twin
};

// Every entry must resolve. For the three entries whose twin is null, the test separately checks
// that no VB-prefixed name exists.
const ExportNames kExports[] = {
    {"_Z10ChkSpecAnav", "VBChkSpecAna"},
    {"_Z11ChkPowMeterv", "VBChkPowMeter"},
    {"_Z11SpecOffLinev", "VBSpecOffLine"},
    {"_Z10PwrOffLinev", "VBPwrOffLine"},
    {"_Z11GPIBCleanupi", nullptr},
    {"_Z6Delay1i", nullptr},
    {"_Z5roundd", nullptr},
    {"_Z16MelvoxDLLVersionv", "VBMelvoxDLLVersion"},
    {"_Z10SetSpecRSTv", "VBSetSpecRST"},
    {"_Z13SetSpecDispONv", "VBSetSpecDispON"},
    {"_Z13SetSpecCenFrqi", "VBSetSpecCenFrq"},
    {"_Z12SetSpecRLATTii", "VBSetSpecRLATT"},
    {"_Z9SetSpecBWii", "VBSetSpecBW"},
    {"_Z11SetSpecParsiii", "VBSetSpecPars"},
    {"_Z18ReadSpecCarrierFrqv", "VBReadSpecCarrierFrq"},
    {"_Z21ReadSpecCarrierFrqAcci", "VBReadSpecCarrierFrqAcc"},
    {"_Z19ReadSpecSideLobePwrPiS_", "VBReadSpecSideLobePwr"},
    {"_Z20ReadSpecSideLobePwr1PiS_", "VBReadSpecSideLobePwr1"},
    {"_Z18StartSpurSweetTestv", "VBStartSpurSweetTest"},
    {"_Z14ReadPowerMeterv", "VBReadPowerMeter"},
};

// The library as a test program loads it: by name, from the output folder.
void* loadMelvox()
{
    // The path is relative, so the library must sit in the working directory; RTLD_NOW makes an
    // unresolved symbol fail here instead of at its first call.
    void* library = dlopen("./libMelvox.so", RTLD_NOW | RTLD_LOCAL);
    EXPECT_NE(library, nullptr) << dlerror();
    return library;
}

TEST(MelvoxExports, EveryFunctionAndTwinIsExportedUnderItsName)
{
    void* library = loadMelvox();
    ASSERT_NE(library, nullptr);
    for (const ExportNames& names : kExports) {
        EXPECT_NE(dlsym(library, names.plain), nullptr) << names.plain;
        if (names.twin) {
            EXPECT_NE(dlsym(library, names.twin), nullptr) << names.twin;
        }
    }
    // The three functions without a twin must not have gained a VB-prefixed export either.
    for (const char* absent : {"VBGPIBCleanup", "VBDelay1", "VBround"})
        EXPECT_EQ(dlsym(library, absent), nullptr) << absent;
    dlclose(library);
}

TEST(MelvoxExports, VersionIs100)
{
    EXPECT_EQ(MelvoxDLLVersion(), 100);
    EXPECT_EQ(VBMelvoxDLLVersion(), 100);
}

TEST(MelvoxRound, RoundsHalvesAwayFromZero)
{
    // Ties at .5 go away from zero for both signs, values beside a tie go to the nearer integer,
    // and large whole values come back unchanged.
    const std::pair<double, double> cases[] = {
        {1.5, 2.0},   {-1.5, -2.0}, {2.5, 3.0},   {-2.5, -3.0}, {0.5, 1.0},
        {-0.5, -1.0}, {2.7, 3.0},   {0.4, 0.0},   {-2.7, -3.0}, {0.49999999999999994, 0.0},
        {4503599627370497.0, 4503599627370497.0}, {1e300, 1e300},
    };
    for (const auto& [x, expected] : cases)
        EXPECT_EQ(melvox::round(x), expected) << x;
}

TEST(MelvoxRound, NeverTakesThePlaceOfTheCLibraryRound)
{
    void* library = loadMelvox();
    ASSERT_NE(library, nullptr);
    // The mangled export must be the very function the test calls as melvox::round.
    EXPECT_EQ(dlsym(library, "_Z5roundd"), reinterpret_cast<void*>(&melvox::round));

    // The process-wide "round" is still the C library's.
    void* globalRound = dlsym(RTLD_DEFAULT, "round");
    Dl_info owner{};
    ASSERT_NE(globalRound, nullptr);
    ASSERT_NE(dladdr(globalRound, &owner), 0);
    // The object that defines the global round must not have Melvox in its path, and its address
    // must differ from melvox::round.
    EXPECT_EQ(std::string(owner.dli_fname).find("Melvox"), std::string::npos) << owner.dli_fname;
    EXPECT_NE(globalRound, reinterpret_cast<void*>(&melvox::round));
    dlclose(library);
}

class MelvoxBus : public MelvoxTest {};

TEST_F(MelvoxBus, CommandsGoToTheInstrumentOpenedLast)
{
    ASSERT_EQ(ChkPowMeter(), 1);
    // ChkPowMeter has made the power meter current, so this display command reaches the power
    // meter and not the analyzer the fixture opened.
    EXPECT_EQ(SetSpecDispON(), 1);
    EXPECT_EQ(powerMeterLines_.next(1), Lines{"SYST:DISP:UPD ON\n"});

    EXPECT_EQ(SpecOffLine(), 1) << "acts on the current instrument, the power meter";
    // SpecOffLine closes the power meter's connection; the analyzer's connection stays open and
    // has still received nothing.
    EXPECT_TRUE(powerMeter_.waitForConnections(0));
    EXPECT_TRUE(analyzer_.waitForConnections(1));
    EXPECT_EQ(analyzer_.lines(), Lines{});
    EXPECT_EQ(SetSpecDispON(), 0) << "the current instrument is off line";
}

TEST_F(MelvoxBus, OpeningAnInstrumentAgainReleasesItsEarlierConnection)
{
    ASSERT_EQ(ChkSpecAna(), 1);
    // The second check replaces the first connection, leaving one connection, and the command
    // arrives on it.
    ASSERT_EQ(ChkSpecAna(), 1);
    EXPECT_EQ(SetSpecDispON(), 1);
    EXPECT_EQ(analyzerLines_.next(1), Lines{"SYST:DISP:UPD ON\n"});
    // Served in turn, the earlier connections have all been accepted by now.
    EXPECT_TRUE(analyzer_.waitForConnections(1));
}

TEST_F(MelvoxBus, OffLineOfBothInstrumentsInTurn)
{
    // A line each first, so that each connection is known to have been accepted.
    ASSERT_EQ(ChkPowMeter(), 1);
    // The result is not checked; reading the line confirms the connection was accepted before it
    // is closed.
    SetSpecDispON();
    powerMeterLines_.next(1);
    EXPECT_EQ(PwrOffLine(), 1);
    EXPECT_TRUE(powerMeter_.waitForConnections(0));

    ASSERT_EQ(VBChkSpecAna(), 1);
    SetSpecDispON();
    analyzerLines_.next(1);
    EXPECT_EQ(VBSpecOffLine(), 1);
    EXPECT_TRUE(analyzer_.waitForConnections(0));
}

TEST_F(MelvoxBus, AnInstrumentOutOfReachFailsTheCheckAndLaterCommands)
{
    std::string nobodyListening;
    {
        ScpiSimulator gone;
        nobodyListening = gone.addressEntry(0, 13);
    }
    // There are two ways to fail: an address table with no entry for the power meter's 0:13, and
    // an entry for a port where nobody listens.
    const std::pair<const char*, std::string> cases[] = {
        {"missing from the address table", analyzer_.addressEntry(0, 20)},
        {"nobody listening", nobodyListening},
    };
    for (const auto& [what, addresses] : cases) {
        setenv("GPIB_ADDRESSES", addresses.c_str(), 1);
        testing::internal::CaptureStderr();
        // Both the check and its twin return 0, and the later command and power reading then also
        // give 0.
        EXPECT_EQ(ChkPowMeter(), 0) << what;
        EXPECT_EQ(VBChkPowMeter(), 0) << what;
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(SetSpecRST(), 0) << what;
        EXPECT_EQ(ReadPowerMeter(), 0) << what;
    }
    // No failed call may send anything to the analyzer instead.
    EXPECT_EQ(analyzer_.lines(), Lines{});
}

// The instrument answers the last query of each sequence and hangs up, so the
// line that takes the analyzer back to write mode cannot reach it.
TEST_F(MelvoxBus, AnInstrumentGoneAfterTheLastReplyFailsTheSequence)
{
    // Replies with the text plus a line feed, then closes the connection.
    const auto lastReply = [](const char* text) { return Response::hangUpAfter(std::string(text) + "\n"); };
    int first = 7;
    int second = 7;
    const struct {
        const char* name;
        std::function<void()> answer;
        std::function<int()> measure;
    } cases[] = {
        {"ReadSpecSideLobePwr",
         [&] {
             analyzer_.answer("CALC1:MARK1:X?;Y?", Response::reply("2437000000;-10"));
             analyzer_.answer("CALC1:DELT2:X?;Y?", Response::reply("-11000000;-30"));
             analyzer_.answer("CALC1:DELT3:X?;Y?", Response::reply("11000000;-28"));
             analyzer_.answer("CALC1:DELT4:X?;Y?", lastReply("22000000;-45"));
         },
         [&] { return ReadSpecSideLobePwr(&first, &second); }},
        {"ReadSpecSideLobePwr1",
         [&] {
             analyzer_.answer("CALC1:MARK1:X?;Y?", Response::reply("2437000000;-10"));
             analyzer_.answer("CALC1:DELT2:X?;Y?", {Response::reply("11000000;-12"), lastReply("11000000;-25")});
         },
         [&] { return ReadSpecSideLobePwr1(&first, &second); }},
        {"StartSpurSweetTest",
         [&] {
             analyzer_.answer("CALC1:MARK1:X?;Y?",
                              {Response::reply("2437000000;-10"), Response::reply("3000000000;-60")});
             analyzer_.answer("CALC1:MARK2:X?;Y?", Response::reply("11000000;-60"));
             analyzer_.answer("CALC1:MARK3:X?;Y?", {Response::reply("22000000;-60"), lastReply("3000000000;-60")});
         },
         StartSpurSweetTest},
    };
    // Each case reopens the analyzer, because the previous case's hang-up left no connection. The
    // measurement must give 0 and the connection count must fall back to 0.
    for (const auto& c : cases) {
        ASSERT_EQ(ChkSpecAna(), 1);
        c.answer();
        EXPECT_EQ(c.measure(), 0) << c.name;
        EXPECT_TRUE(analyzer_.waitForConnections(0)) << c.name;
    }
}

// Calls every function of the library at the path; returns how many did not give
// their failure result, and says which on stderr.
int countResultsOtherThanFailure(const std::string& path)
{
    // A load failure returns 100, so the child's exit code is nonzero and the test fails.
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        std::fprintf(stderr, "cannot load %s: %s\n", path.c_str(), dlerror());
        return 100;
    }
    int wrong = 0;
    // Counts and reports each result that differs from what the call should give with no bus
    // library.
    const auto expect = [&](const char* name, int result, int expected) {
        if (result != expected) {
            std::fprintf(stderr, "%s gave %d, not %d\n", name, result, expected);
            ++wrong;
        }
    };
    using NoArguments = int (*)();
    // Every call without arguments must give 0, including the VB twin of the analyzer check.
    for (const char* name : {"_Z10ChkSpecAnav", "_Z11ChkPowMeterv", "_Z11SpecOffLinev", "_Z10PwrOffLinev",
                             "_Z10SetSpecRSTv", "_Z13SetSpecDispONv", "_Z18ReadSpecCarrierFrqv",
                             "_Z18StartSpurSweetTestv", "_Z14ReadPowerMeterv", "VBChkSpecAna"})
        expect(name, reinterpret_cast<NoArguments>(dlsym(library, name))(), 0);
    expect("SetSpecPars", reinterpret_cast<int (*)(int, int, int)>(dlsym(library, "_Z11SetSpecParsiii"))(2437, 20, -10), 0);
    // This function's failure result is 100, not 0.
    expect("ReadSpecCarrierFrqAcc", reinterpret_cast<int (*)(int)>(dlsym(library, "_Z21ReadSpecCarrierFrqAcci"))(2437), 100);
    int first = 7;
    int second = 7;
    for (const char* name : {"_Z19ReadSpecSideLobePwrPiS_", "_Z20ReadSpecSideLobePwr1PiS_"})
        expect(name, reinterpret_cast<int (*)(int*, int*)>(dlsym(library, name))(&first, &second), 0);
    // The side-lobe outputs start at 7 and must still be 7 after the failed reads; the version
    // needs no bus and still gives 100.
    expect("first output", first, 7);
    expect("second output", second, 7);
    expect("MelvoxDLLVersion", reinterpret_cast<NoArguments>(dlsym(library, "_Z16MelvoxDLLVersionv"))(), 100);
    return wrong;
}

// The bus library cannot be found: a copy of libMelvox.so in a folder of its own,
// loaded in a fresh process, so that no earlier call has loaded the bus library.
TEST(MelvoxWithoutBusLibrary, EveryCallGivesItsFailureResult)
{
    // The process id in the folder name keeps concurrent runs apart.
    const auto folder = std::filesystem::temp_directory_path() / ("melvox_alone_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file("libMelvox.so", folder / "libMelvox.so",
                               std::filesystem::copy_options::overwrite_existing);
    const std::string copy = (folder / "libMelvox.so").string();

    // The threadsafe style starts the child by running the test program afresh, so nothing from
    // earlier tests is loaded in it. The child's exit code is the count of wrong results, and only
    // 0 passes.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::_Exit(countResultsOtherThanFailure(copy)), testing::ExitedWithCode(0), "");
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace melvoxtest
