/*
 * Tests the two key exports Passphrase64 and Passphrase128, each taking a NUL-terminated
 * passphrase and writing key text as a C string. The tests cover fixed expected outputs, pairs of
 * passphrases that must or must not give the same key, and the length and alphabet of the output.
 * Every call goes through callExport, which also checks that nothing is written after the
 * terminating NUL. A last test opens the shared library by name and checks that both exports
 * resolve to the functions the test binary is linked against.
 */
#include "passkey/warnoc.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <array>
#include <string>

namespace {

using KeyExport = int (*)(const char*, char*);

// Pairs an export with its name for failure messages and with the number of hex digits in its
// text: 40 for Passphrase64, 26 for Passphrase128.
struct ExportInfo {
    KeyExport call;
    const char* name;
    std::size_t digits;
};
const ExportInfo forty{Passphrase64, "Passphrase64", 40};
const ExportInfo oneHundredFour{Passphrase128, "Passphrase128", 26};

// A 73-byte passphrase: longer than the 64 bytes the 104-bit key reads.
const std::string longPassphrase = "The quick brown fox jumps over the lazy dog while the access point sleeps";

// Calls the export with a buffer larger than needed, marked so that any byte
// written past the terminating NUL shows.
std::string callExport(const ExportInfo& keyExport, const std::string& passphrase) {
    // 64 bytes, more than the 41 the longest text needs with its NUL.
    std::array<char, 64> buffer;
    buffer.fill('#');
    // Both exports must return 1 for every passphrase used here.
    EXPECT_EQ(keyExport.call(passphrase.c_str(), buffer.data()), 1);
    const std::string text(buffer.data());
    // Starts just after the NUL; every byte from there to the end must still be the fill mark.
    for (std::size_t i = text.size() + 1; i < buffer.size(); ++i)
        EXPECT_EQ(buffer[i], '#') << keyExport.name << " wrote past its output at byte " << i;
    return text;
}

TEST(PassphraseKeys, ExportsWriteTheExpectedKeyText) {
    struct Case {
        const ExportInfo& keyExport;
        std::string passphrase;
        std::string keyText;
    };
    // The empty passphrase gives key text for Passphrase64, but for Passphrase128 it gives an
    // empty string while the call still returns 1. Rows with bytes above 127 fix the output for
    // such passphrases too.
    const Case cases[] = {
        {forty, "", "2627f6859715ad1dd294ddc476193931f1adb558"},
        {forty, "a", "63cace42d9f201f42a09d275059af9b4721c60fd"},
        {forty, "Tessel", "d12ab099dfbb09aa951ca5e1147556d3692f3648"},
        {forty, longPassphrase, "992eb5c1ccaccde53e8d022e9e60290cab340846"},
        {forty, "\xe9t\xe9 \xff\x80", "80326dbcfd21b00436859948a5bc9c827422397e"},
        {forty, "\x80\x81\x82\xff", "855a74c894cc7fc67da18e31b7c5ecf60639a5c4"},
        {oneHundredFour, "", ""},
        {oneHundredFour, "a", "014842d480b571495a4a036379"},
        {oneHundredFour, "Tessel", "0360f9e9f78709d448b15d0ee1"},
        {oneHundredFour, longPassphrase, "bb8824d5b14c40e73d61567463"},
        {oneHundredFour, "\xe9t\xe9 \xff\x80", "3c1798f4908984c65c068b247c"},
        {oneHundredFour, "\x80\x81\x82\xff", "b13529cd0d65b4f081e4fdbf81"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(callExport(c.keyExport, c.passphrase), c.keyText) << c.keyExport.name << "(\"" << c.passphrase << "\")";
}

TEST(PassphraseKeys, PassphrasesThatShareKeysAndThoseThatDoNot) {
    struct Case {
        const char* what;
        const ExportInfo& keyExport;
        std::string passphrase;
        std::string other;
        bool sameKeys;
    };
    // For Passphrase64, a four-byte group appended twice leaves the key unchanged, appended once
    // it changes it, and bytes past 64 still count. For Passphrase128 only the first 64 bytes
    // count, and a passphrase gives the same key as its repetition, so "a" matches 64 a's.
    const Case cases[] = {
        {"a four-byte group appended twice folds away", forty, "Tessel", "Tesselwxyzwxyz", true},
        {"the same with bytes above 127", forty, "ab", "ab\xe9\x80\xff\x01\xe9\x80\xff\x01", true},
        {"the empty passphrase and a folded-away one", forty, "", "abcdabcd", true},
        {"the same four bytes once do not fold away", forty, "Tessel", "Tesselwxyz", false},
        {"bytes beyond 64 still count", forty, longPassphrase.substr(0, 64), longPassphrase, false},
        {"bytes beyond 64 are ignored", oneHundredFour, longPassphrase.substr(0, 64), longPassphrase, true},
        {"one byte is that byte 64 times", oneHundredFour, "a", std::string(64, 'a'), true},
        {"a repeated passphrase is the passphrase", oneHundredFour, "abc", "abcabcabc", true},
        {"the order of the bytes counts", oneHundredFour, "ab", "ba", false},
    };
    for (const Case& c : cases) {
        const std::string keys = callExport(c.keyExport, c.passphrase);
        const std::string otherKeys = callExport(c.keyExport, c.other);
        EXPECT_EQ(keys == otherKeys, c.sameKeys) << c.what << ": " << keys << " / " << otherKeys;
    }
}

TEST(PassphraseKeys, OutputIsAlwaysFullLengthLowerCaseHex) {
    for (const ExportInfo* keyExport : {&forty, &oneHundredFour}) {
        // Starts at 1 because a zero first byte would end the C string and give the empty
        // passphrase, whose Passphrase128 text is empty.
        for (int first = 1; first < 256; ++first) {
            const std::string passphrase{static_cast<char>(first), 'k', 'e', 'y'};
            const std::string text = callExport(*keyExport, passphrase);
            // Every other first byte must give full-length text of 40 or 26 digits.
            EXPECT_EQ(text.size(), keyExport->digits) << keyExport->name << ", first byte " << first;
            EXPECT_EQ(text.find_first_not_of("0123456789abcdef"), std::string::npos) << keyExport->name << ": " << text;
        }
    }
}

// The program binds the library by name at its first call.
TEST(PassphraseKeys, LibraryLoadsByNameWithBothExports) {
    // RTLD_NOW resolves every symbol at load, so a missing one fails here rather than at first
    // call. RTLD_LOCAL keeps the library's symbols out of later lookups.
    void* library = dlopen("libWarnoc.so", RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    // The addresses must match the linked functions, which shows that loading by name reaches the
    // library already in the process.
    EXPECT_EQ(dlsym(library, "Passphrase64"), reinterpret_cast<void*>(&Passphrase64));
    EXPECT_EQ(dlsym(library, "Passphrase128"), reinterpret_cast<void*>(&Passphrase128));
    dlclose(library);
}

} // namespace
