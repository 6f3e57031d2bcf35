// The examples of examples/, as a caller builds them: cmake --install into a
// temporary prefix, cc against the installed headers with the flags of the
// installed pkg-config files, then each example run against the test
// instrument or a veth pair in a network namespace of the test's own.

#include "tests/instruments/scpi_simulator.h"
#include "tests/qvn50/veth_pair.h"
#include "warnoc.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Splits on runs of whitespace; blank or empty text gives no words.
std::vector<std::string> words(const std::string& text)
{
    std::istringstream stream(text);
    std::vector<std::string> split;
    for (std::string word; stream >> word;)
        split.push_back(word);
    return split;
}

// A program's exit status and standard output (its errors are not kept).
struct Outcome {
    bool succeeded;
    std::string output;
};

Outcome run(const std::vector<std::string>& arguments)
{
    Outcome result{false, {}};
    // runProgram fills result.output and returns whether the program succeeded.
    result.succeeded = runProgram(arguments, &result.output);
    return result;
}

class Examples : public testing::Test {
protected:
    // Runs once for the whole suite. Every failure returns early and leaves installed false, so
    // SetUp then fails each test with its message.
    static void SetUpTestSuite()
    {
        std::string folder = (fs::temp_directory_path() / "tessel_examples_XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place, which is why it writes into folder.data(); root
        // stays empty on failure, and TearDownTestSuite then removes nothing.
        if (!mkdtemp(folder.data()))
            return;
        root = folder;
        const fs::path prefix = root / "prefix";
        if (!run({TESSEL_CMAKE_COMMAND, "--install", TESSEL_BUILD_DIR, "--prefix", prefix.string()}).succeeded)
            return;
        // The last argument 1 overwrites any PKG_CONFIG_PATH already set, so pkg-config finds the
        // installed .pc files.
        setenv("PKG_CONFIG_PATH", (prefix / "lib" / "pkgconfig").c_str(), 1);
        installed = true;
    }
    static void TearDownTestSuite()
    {
        unsetenv("PKG_CONFIG_PATH");
        if (!root.empty())
            fs::remove_all(root);
    }
    void SetUp() override { ASSERT_TRUE(installed) << "cmake --install into a temporary prefix failed"; }

    // Builds examples/NAME.c with cc and the flags of the pkg-config package;
    // returns the program's path.
    static std::string build(const std::string& name, const std::string& package)
    {
        const Outcome flags = run({"pkg-config", "--cflags", "--libs", package});
        EXPECT_TRUE(flags.succeeded) << "pkg-config " << package;
        const std::string program = (root / name).string();
        // Order matters: language and warning flags, then the extra example flags, then source and
        // output, and finally the pkg-config flags, so the -l options come after the source file
        // that needs them.
        std::vector<std::string> command = {"cc", "-std=c11", "-Wall", "-Wextra", "-Werror"};
        for (const std::string& flag : words(TESSEL_EXAMPLE_FLAGS))
            command.push_back(flag);
        command.insert(command.end(), {std::string(TESSEL_EXAMPLES_DIR) + "/" + name + ".c", "-o", program});
        for (const std::string& flag : words(flags.output))
            command.push_back(flag);
        // The rpath lets the built example find the installed shared libraries when it runs
        // without LD_LIBRARY_PATH.
        command.push_back("-Wl,-rpath," + (root / "prefix" / "lib").string());
        EXPECT_TRUE(run(command).succeeded) << "cc of examples/" << name << ".c";
        return program;
    }

    static inline fs::path root;
    static inline bool installed = false;
};

TEST_F(Examples, TheInstalledProgramHasWhatItLooksForBesideIt)
{
    const fs::path prefix = root / "prefix";
    // canonical follows the links of bin/tessel to the real folder, so the files beside the real
    // program are the ones checked.
    const fs::path folder = fs::canonical(prefix / "bin" / "tessel").parent_path();
    for (const char* file : {"tessel", "QVConfig.ini", "TesselHelp.html", "libQv12app.so", "libWarnoc.so"})
        EXPECT_TRUE(fs::is_regular_file(folder / file)) << file; // follows the links into lib/
    // grep -x succeeds only when some whole line is exactly Icon=tessel.
    const Outcome entry = run({"grep", "-x", "Icon=tessel", (prefix / "share/applications/tessel.desktop").string()});
    EXPECT_TRUE(entry.succeeded);
    EXPECT_TRUE(fs::is_regular_file(prefix / "share/icons/hicolor/scalable/apps/tessel.svg"));
}

TEST_F(Examples, PassphraseKeyPrintsTheKeysOfThePassphrase)
{
    const Outcome example = run({build("passphrase_key", "warnoc"), "tessel passphrase"});
    ASSERT_TRUE(example.succeeded);
    // Four 10-character keys make 40 characters plus the NUL; the one key is 26 characters plus
    // the NUL.
    char keys40[41];
    char key104[27];
    Passphrase64("tessel passphrase", keys40);
    Passphrase128("tessel passphrase", key104);
    const std::string keys(keys40);
    // The expected text is built from the library's own results, so the test checks what the
    // example prints, not the key algorithm.
    EXPECT_EQ(example.output, "40-bit key 1: " + keys.substr(0, 10) + "\n40-bit key 2: " + keys.substr(10, 10)
                                  + "\n40-bit key 3: " + keys.substr(20, 10) + "\n40-bit key 4: "
                                  + keys.substr(30, 10) + "\n104-bit key: " + key104 + "\n");
}

TEST_F(Examples, CarrierMeasurementAgainstTheTestInstrument)
{
    scpisim::ScpiSimulator analyzer;
    // The marker reading is 12 kHz above 2437 MHz, about 4.9 ppm, and the expected output shows it
    // as 5 ppm.
    analyzer.answer("CALC1:MARK1:X?;Y?", scpisim::Response::reply("2437012000;-10"));
    setenv("GPIB_ADDRESSES", analyzer.addressEntry(0, 20).c_str(), 1);
    setenv("MELVOX_TEST_PAUSE_SCALE", "0.02", 1);
    const Outcome example = run({build("carrier_measurement", "melvox"), "2437"});
    // The variables are unset before any check, so a failing expectation cannot leave them set for
    // later tests.
    unsetenv("GPIB_ADDRESSES");
    unsetenv("MELVOX_TEST_PAUSE_SCALE");
    EXPECT_TRUE(example.succeeded);
    EXPECT_EQ(example.output, "carrier 2437 MHz, 5 ppm from 2437 MHz\n");
    EXPECT_TRUE(analyzer.waitForConnections(0)) << "the example takes the analyzer off line";
}

// Last: it moves the test process into a network namespace of its own.
TEST_F(Examples, PacketExamplesOnAVethPair)
{
    // Skipped rather than failed when the test does not run as root.
    if (geteuid() != 0)
        GTEST_SKIP() << "raw packet sockets and a veth pair need root";
    std::string whyNot;
    const std::unique_ptr<VethPair> pair = VethPair::create("exm0", "exm1", whyNot);
    if (!pair)
        GTEST_SKIP() << "no veth pair in a namespace of our own (" << whyNot << ")";

    const Outcome sent = run({build("send_frames", "qvn50"), "exm0", "20"});
    EXPECT_TRUE(sent.succeeded);
    EXPECT_EQ(sent.output, "sent 20 of 20 frames on exm0\n");

    // capture_count uses both ends of the pair, and each of the 50 frames must arrive as a good
    // one.
    const Outcome captured = run({build("capture_count", "quadrel"), "exm0", "exm1", "50"});
    EXPECT_TRUE(captured.succeeded);
    EXPECT_EQ(captured.output, "sent 50, captured 50 good, 0 bad, 0 lost, 50 good reports\n");
}

} // namespace
