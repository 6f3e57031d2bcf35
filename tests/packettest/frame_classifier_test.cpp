// The capture's frame classifier: sequence gaps, bad frames, the address,
// signature and pattern gates, auto-stop and untrusted lengths.

#include "packettest/frame_classifier.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace quadrel;

namespace {

// kOwn is given to begin as the capture's own address; kPeer is the source of every built frame
// and the remote in the gate tests.
constexpr MacAddress kOwn{0x02, 0, 0, 0, 0, 0x01};
constexpr MacAddress kPeer{0x02, 0, 0, 0, 0, 0x02};

// Records each verdict passed to reportFrame and counts stop requests. begin does not reset these,
// so tests that reuse them clear them by hand.
struct RecordedEvents : ClassifierEvents {
    std::vector<FrameVerdict> reports;
    int stops = 0;
    void reportFrame(const uint8_t*, uint32_t, const FrameVerdict& verdict) override { reports.push_back(verdict); }
    void stopCapture() override { ++stops; }
};

// With the 24-byte header, the default 36-byte payload gives a 60-byte frame, and build returns
// that length. The sequence is stored low byte first (65534 becomes 0xFE, 0xFF). The checksum is
// summed again afterwards because the sequence bytes are changed after the builder ran.
std::vector<uint8_t> testFrame(uint16_t sequence, int32_t pattern = kPatternZeros, const std::string& payloadStart = "",
                               uint32_t payloadLength = 36)
{
    TestFrameSettings settings;
    settings.pattern = pattern;
    settings.source = kPeer;
    settings.checksum = true;
    TestFrameBuilder builder(settings, std::vector<uint8_t>(payloadStart.begin(), payloadStart.end()), 1);
    std::vector<uint8_t> frame(kMaxFrameLength);
    frame.resize(builder.build(static_cast<int32_t>(payloadLength), frame.data()));
    frame[kSequenceOffset] = static_cast<uint8_t>(sequence);
    frame[kSequenceOffset + 1] = static_cast<uint8_t>(sequence >> 8);
    frame[kChecksumOffset] = testFrameChecksum(frame.data(), frame.size());
    return frame;
}

// A frame of the pattern with payloadLength payload bytes counting or filled
// from first, its checksum set.
std::vector<uint8_t> patternFrame(int32_t pattern, uint32_t payloadLength, uint8_t first)
{
    // The payload is rewritten after building. Counting wraps in uint8_t, so from 0xF0 byte 16 is
    // 0x00, and from 0x80 byte 256 is 0x80 again.
    auto frame = testFrame(0, pattern, "", payloadLength);
    for (uint32_t i = 0; i < payloadLength; ++i)
        frame[kTestHeaderLength + i] = static_cast<uint8_t>(pattern == kPatternCounting ? first + i : first);
    frame[kChecksumOffset] = testFrameChecksum(frame.data(), frame.size());
    return frame;
}

// The header alone: a frame of the pattern with no payload.
std::vector<uint8_t> emptyPayloadFrame(int32_t pattern)
{
    // The frame is cut to the header and then given its pattern byte, so even patterns the builder
    // would not produce can be tested with no payload.
    auto frame = testFrame(0, kPatternZeros);
    frame.resize(kTestHeaderLength);
    frame[kPatternOffset] = static_cast<uint8_t>(pattern);
    frame[kChecksumOffset] = testFrameChecksum(frame.data(), frame.size());
    return frame;
}

class ClassifierTest : public ::testing::Test {
protected:
    // The cases reuse one classifier and expect fresh counts after each begin, so begin starts a
    // new capture and drops the previous patterns.
    void begin(CaptureOptions options, CapturePatterns patterns = {})
    {
        classifier.begin(options, std::move(patterns), kOwn);
    }
    void feed(std::vector<uint8_t> frame) { classifier.ClassifyFrame(frame.data(), frame.size(), events); }

    static CaptureOptions checking()
    {
        CaptureOptions options;
        options.checkBad = true;
        options.checkLost = true;
        return options;
    }

    FrameClassifier classifier;
    RecordedEvents events;
};

} // namespace

// Lost is the gap counted modulo 65536. {65534, 1} skips 65535 and 0, giving 2. {65535, 0} wraps
// with no gap. A repeated 7 is read as a full turn, giving 65535. Every frame is still counted
// good.
TEST_F(ClassifierTest, SequenceGapsCountAsLost)
{
    struct Case {
        std::vector<uint16_t> sequence;
        uint32_t lost;
    } cases[] = {
        {{3, 5}, 1},
        {{65534, 1}, 2},
        {{65535, 0}, 0},
        {{7, 7}, 65535},
        {{1, 2, 3, 4}, 0},
        {{10}, 0},
        {{0, 100}, 99},
    };
    for (const Case& c : cases) {
        begin(checking());
        for (uint16_t number : c.sequence)
            feed(testFrame(number));
        EXPECT_EQ(classifier.lost(), c.lost) << "first " << c.sequence.front() << ", last " << c.sequence.back();
        EXPECT_EQ(classifier.good(), c.sequence.size());
    }
}

TEST_F(ClassifierTest, BadFrameDoesNotMoveTheRememberedSequence)
{
    begin(checking());
    feed(testFrame(1));
    auto bad = testFrame(2);
    // Byte 30 lies in the zero payload (bytes 24 to 59). Fixing the checksum leaves the pattern
    // check alone to mark the frame bad. If the bad frame had moved the remembered sequence to 2,
    // the second frame 2 would count as 65535 lost. goodBytes is 2 × 60 = 120.
    bad[30] = 0x01;
    bad[kChecksumOffset] = testFrameChecksum(bad.data(), bad.size());
    feed(bad);
    feed(testFrame(2));
    EXPECT_EQ(classifier.bad(), 1u);
    EXPECT_EQ(classifier.good(), 2u);
    EXPECT_EQ(classifier.lost(), 0u);
    EXPECT_EQ(classifier.goodBytes(), 120u);
}

TEST_F(ClassifierTest, BadChecksAndPatterns)
{
    // fixChecksum decides whether the edit is caught by the checksum or has to be caught by the
    // pattern check itself.
    auto corrupt = [](std::vector<uint8_t> frame, size_t at, uint8_t value, bool fixChecksum) {
        frame[at] = value;
        if (fixChecksum)
            frame[kChecksumOffset] = testFrameChecksum(frame.data(), frame.size());
        return frame;
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> frame;
        bool bad;
    } cases[] = {
        {"zeros", testFrame(0, kPatternZeros), false},
        {"ones", testFrame(0, kPatternOnes), false},
        {"counting", testFrame(0, kPatternCounting), false},
        {"fill", testFrame(0, kPatternFill), false},
        {"wrong checksum", corrupt(testFrame(0), kChecksumOffset, 0x55, false), true},
        {"checksum off ignores it", corrupt(corrupt(testFrame(0), kChecksumFlagOffset, 0, false), kChecksumOffset, 0x55, false), false},
        {"zeros with a one", corrupt(testFrame(0, kPatternZeros), 50, 1, true), true},
        {"ones with a zero", corrupt(testFrame(0, kPatternOnes), 59, 0, true), true},
        {"counting out of step", corrupt(testFrame(0, kPatternCounting), 40, 0, true), true},
        {"fill not even", corrupt(testFrame(0, kPatternFill), 33, 0xAB, true), true},
        {"pattern 4 on the wire", corrupt(testFrame(0), kPatternOffset, 4, true), true},
        {"pattern 6", corrupt(testFrame(0), kPatternOffset, 6, true), true},
        {"negative pattern", corrupt(testFrame(0), kPatternOffset, 0x80, true), true},
        // Payloads are compared many bytes at a time: lengths that are no
        // multiple of that, the first and last bytes, and the counting
        // pattern's wrap at 256 and its repeat after 256 bytes.
        {"zeros, 37 bytes", testFrame(0, kPatternZeros, "", 37), false},
        {"ones, 1490 bytes", testFrame(0, kPatternOnes, "", 1490), false},
        {"counting, 255 bytes", patternFrame(kPatternCounting, 255, 0), false},
        {"counting, 257 bytes", patternFrame(kPatternCounting, 257, 0x80), false},
        {"counting from 0xF0, 1490 bytes", patternFrame(kPatternCounting, 1490, 0xF0), false},
        {"fill 0xAB, 1489 bytes", patternFrame(kPatternFill, 1489, 0xAB), false},
        {"zeros, empty", emptyPayloadFrame(kPatternZeros), false},
        {"ones, empty", emptyPayloadFrame(kPatternOnes), false},
        {"counting, empty", emptyPayloadFrame(kPatternCounting), false},
        {"fill, empty", emptyPayloadFrame(kPatternFill), false},
        {"pattern 4, empty", emptyPayloadFrame(kPatternRandom), true},
        {"zeros, first byte", corrupt(testFrame(0, kPatternZeros, "", 1490), kTestHeaderLength, 1, true), true},
        {"zeros, last byte", corrupt(testFrame(0, kPatternZeros, "", 1490), 1513, 1, true), true},
        {"ones, last of 37 bytes", corrupt(testFrame(0, kPatternOnes, "", 37), 60, 0xFE, true), true},
        {"counting, last byte", corrupt(patternFrame(kPatternCounting, 1490, 7), 1513, 0, true), true},
        {"counting, byte 255", corrupt(patternFrame(kPatternCounting, 1490, 0), kTestHeaderLength + 255, 0, true), true},
        {"counting, byte 256", corrupt(patternFrame(kPatternCounting, 1490, 0), kTestHeaderLength + 256, 1, true), true},
        {"counting from 0xF0, past the wrap", corrupt(patternFrame(kPatternCounting, 60, 0xF0), kTestHeaderLength + 16, 0xFF, true), true},
        {"counting, last of 257 bytes", corrupt(patternFrame(kPatternCounting, 257, 0x80), 280, 0x81, true), true},
        {"fill, first byte", corrupt(patternFrame(kPatternFill, 1489, 0xAB), kTestHeaderLength, 0xAC, true), true},
        {"fill, last byte", corrupt(patternFrame(kPatternFill, 1489, 0xAB), 1512, 0xAC, true), true},
        {"counting, checksum one off", corrupt(patternFrame(kPatternCounting, 1490, 0xF0), kChecksumOffset,
                                               testFrameChecksum(patternFrame(kPatternCounting, 1490, 0xF0).data(), 1514) + 1, false), true},
        {"fill, checksum one off", corrupt(patternFrame(kPatternFill, 1489, 0xAB), kChecksumOffset,
                                           testFrameChecksum(patternFrame(kPatternFill, 1489, 0xAB).data(), 1513) + 1, false), true},
    };
    // Each case starts a new capture, so exactly one of good and bad is 1.
    for (const Case& c : cases) {
        begin(checking());
        feed(c.frame);
        EXPECT_EQ(classifier.bad(), c.bad ? 1u : 0u) << c.what;
        EXPECT_EQ(classifier.good(), c.bad ? 0u : 1u) << c.what;
    }
}

// The first custom payload becomes the reference, and later payloads are good only when the
// reference is a prefix of them. A longer payload (37) that starts with it passes, while one
// shorter than the reference (39 after 40) is bad.
TEST_F(ClassifierTest, FirstCustomPayloadBecomesTheReference)
{
    struct Case {
        const char* what;
        std::vector<std::vector<uint8_t>> frames;
        uint32_t good, bad;
    } cases[] = {
        {"same, different, longer",
         {testFrame(0, kPatternCustom, "reference"), testFrame(1, kPatternCustom, "reference"),
          testFrame(2, kPatternCustom, "different"), testFrame(3, kPatternCustom, "reference", 37)},
         3, 1},
        {"shorter than the reference",
         {testFrame(0, kPatternCustom, "reference", 40), testFrame(1, kPatternCustom, "reference", 39)}, 1, 1},
        // An empty reference is a prefix of every payload.
        {"empty first payload",
         {emptyPayloadFrame(kPatternCustom), testFrame(1, kPatternCustom, "anything"), emptyPayloadFrame(kPatternCustom)},
         3, 0},
    };
    for (const Case& c : cases) {
        begin(checking());
        for (const auto& frame : c.frames)
            feed(frame);
        EXPECT_EQ(classifier.good(), c.good) << c.what;
        EXPECT_EQ(classifier.bad(), c.bad) << c.what;
    }
}

TEST_F(ClassifierTest, AddressAndSignatureGates)
{
    // Byte 5 is the last destination byte, byte 11 the last source byte. The checksum is not
    // recomputed after these edits, so a frame that passes the gates may be judged bad. Adding
    // good and bad makes only the gate decision count.
    auto toStranger = testFrame(0);
    toStranger[5] = 0x77;
    auto fromStranger = testFrame(0);
    fromStranger[11] = 0x77;
    auto unsigned_ = testFrame(0);
    unsigned_[kSignatureOffset] = 0;
    auto toOwn = testFrame(0);
    std::memcpy(toOwn.data(), kOwn.data(), 6);
    struct Case {
        const char* what;
        std::vector<uint8_t> frame;
        bool acceptAny;
        bool withRemote;
        uint32_t judged;
    } cases[] = {
        {"broadcast", testFrame(0), false, false, 1},
        {"own address", toOwn, false, false, 1},
        {"other destination", toStranger, false, false, 0},
        {"other destination, any frame", toStranger, true, false, 1},
        {"no signature", unsigned_, false, false, 0},
        {"no signature, any frame", unsigned_, true, false, 1},
        {"from the remote", testFrame(0), false, true, 1},
        {"from another source", fromStranger, false, true, 0},
        {"from another source, any frame", fromStranger, true, true, 0},
    };
    // acceptAnyFrame lets through other destinations and unsigned frames, but not a wrong source
    // once a remote is set.
    for (const Case& c : cases) {
        CaptureOptions options = checking();
        options.acceptAnyFrame = c.acceptAny;
        if (c.withRemote)
            options.remote = kPeer;
        begin(options);
        feed(c.frame);
        EXPECT_EQ(classifier.good() + classifier.bad(), c.judged) << c.what;
    }
}

TEST_F(ClassifierTest, AnyFrameIsCheckedForBadOnlyWhenAsked)
{
    // Bytes of 0x42 are not a test frame. With acceptAnyFrame and checkBad off such a frame counts
    // good; with checkBad on it counts bad.
    std::vector<uint8_t> other(100, 0x42);
    CaptureOptions options;
    options.acceptAnyFrame = true;
    begin(options);
    feed(other);
    EXPECT_EQ(classifier.good(), 1u);
    options.checkBad = true;
    begin(options);
    feed(other);
    EXPECT_EQ(classifier.bad(), 1u);
}

TEST_F(ClassifierTest, StartEndAndExpectedPatternsGateTheCount)
{
    CapturePatterns patterns;
    patterns.start = std::vector<uint8_t>{'G', 'O'};
    patterns.end = std::vector<uint8_t>{'E', 'N', 'D'};
    begin(checking(), patterns);
    // Frames up to and including the "GO" start frame are not counted. The "END" frame is not
    // counted either, and asks for exactly one stop.
    feed(testFrame(0, kPatternCustom, "before"));
    feed(testFrame(1, kPatternCustom, "GO"));
    EXPECT_EQ(classifier.good(), 0u) << "frames up to the start frame are not counted";
    feed(testFrame(2, kPatternCustom, "data"));
    feed(testFrame(3, kPatternCustom, "data"));
    EXPECT_EQ(classifier.good(), 2u);
    feed(testFrame(4, kPatternCustom, "END"));
    EXPECT_EQ(events.stops, 1);
    EXPECT_EQ(classifier.good(), 2u) << "the end frame is not counted";

    CapturePatterns expected;
    expected.expected = std::vector<uint8_t>{'o', 'k'};
    // Only the payload matching the expected pattern is judged at all; the other is neither good
    // nor bad.
    begin(checking(), expected);
    feed(testFrame(0, kPatternCustom, "ok"));
    feed(testFrame(1, kPatternCustom, "no"));
    EXPECT_EQ(classifier.good() + classifier.bad(), 1u);

    begin(checking());
    feed(testFrame(0, kPatternCustom, "before"));
    EXPECT_EQ(classifier.good(), 1u) << "patterns last one capture";
}

TEST_F(ClassifierTest, AutoStopFollowsGoodFramesOnly)
{
    // The threshold is checked only when a good frame arrives, but the total includes bad and lost
    // frames. Five bad frames give no stop; one good frame makes 6, which reaches 3. Then good 0
    // and 1 give 2, and frame 5 adds 3 lost.
    CaptureOptions options = checking();
    options.autoStopCount = 3;
    begin(options);
    auto bad = testFrame(0, kPatternOnes);
    bad[40] = 0;
    bad[kChecksumOffset] = testFrameChecksum(bad.data(), bad.size());
    for (int i = 0; i < 5; ++i)
        feed(bad);
    EXPECT_EQ(events.stops, 0) << "bad frames alone never stop the capture";
    feed(testFrame(0));
    EXPECT_EQ(events.stops, 1) << "5 bad + 1 good reached 3";

    begin(options);
    // events outlives begin, so its stop count is cleared by hand for the second capture.
    events.stops = 0;
    feed(testFrame(0));
    feed(testFrame(1));
    EXPECT_EQ(events.stops, 0);
    feed(testFrame(5));
    EXPECT_EQ(events.stops, 1) << "good 3 + lost 3";
}

TEST_F(ClassifierTest, LossMarkIsReportedWithTheFrameThatFoundTheGap)
{
    begin(checking());
    // Frame 4 reveals that frame 3 is missing, so only its report carries the loss mark, with lost
    // 1 and goodCount 3. The mark does not repeat on frame 5.
    for (uint16_t number : {1, 2, 4, 5})
        feed(testFrame(number));
    ASSERT_EQ(events.reports.size(), 4u);
    EXPECT_FALSE(events.reports[1].lossMark);
    EXPECT_TRUE(events.reports[2].lossMark);
    EXPECT_EQ(events.reports[2].lost, 1u);
    EXPECT_EQ(events.reports[2].goodCount, 3u);
    EXPECT_FALSE(events.reports[3].lossMark);
}

TEST_F(ClassifierTest, ShortFramesAreIgnoredNotReadPast)
{
    for (bool swapBack : {false, true}) {
        CaptureOptions options = checking();
        options.acceptAnyFrame = true;
        options.swapBack = swapBack;
        begin(options);
        // Frames of 0, 1, 13 and 23 bytes are dropped without being judged, even with
        // acceptAnyFrame. A 47-byte frame is judged only when swapBack is off, so it is too short
        // once swapBack is on.
        for (uint32_t length : {0u, 1u, 13u, 23u}) {
            std::vector<uint8_t> frame(length, 0xFF);
            classifier.ClassifyFrame(frame.data(), length, events);
        }
        std::vector<uint8_t> shortOfSwap(47, 0);
        classifier.ClassifyFrame(shortOfSwap.data(), 47, events);
        EXPECT_EQ(classifier.good() + classifier.bad(), swapBack ? 0u : 1u);
    }
}

TEST_F(ClassifierTest, SwapBackRestoresTheHeader)
{
    TestFrameSettings settings;
    settings.swap = true;
    settings.numbering = true;
    // The builder swaps the header and numbers the frames. swapBack must undo the swap for all
    // three frames to be good, and their consecutive numbers to show no loss.
    TestFrameBuilder builder(settings, {}, 1);
    CaptureOptions options = checking();
    options.swapBack = true;
    begin(options);
    for (int i = 0; i < 3; ++i) {
        std::vector<uint8_t> frame(kMaxFrameLength);
        frame.resize(builder.build(100, frame.data()));
        feed(frame);
    }
    EXPECT_EQ(classifier.good(), 3u);
    EXPECT_EQ(classifier.lost(), 0u);
}
