#pragma once

// The protected form of secrets kept in the hive (WEP keys, passphrases):
// AES-256-GCM under a machine key of 32 random bytes kept in "<hive>.key"
// (mode 0600, made on first use, never replaced; a key file of another user's, or one
// reached through a link that belongs to neither the user nor root, is not used; the
// user's own one open to others is made private and used, and takeProblem says so), written as
// "tessel-protected:v1:" + base64(nonce(12) | ciphertext | tag(16)).
// One object is used from one thread; several may share the key file.

#include <array>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace registry {

class SecretProtection {
public:
    static constexpr std::string_view kMarker = "tessel-protected:v1:";

    explicit SecretProtection(const std::string& hivePath);
    ~SecretProtection();
    SecretProtection(const SecretProtection&) = delete;
    SecretProtection& operator=(const SecretProtection&) = delete;

    const std::string& keyPath() const { return keyPath_; }

    // The stored form of plain, with a fresh nonce each time. nullopt when the
    // machine key can be neither read nor made (takeProblem says why); the
    // secret must then not be stored.
    std::optional<std::string> protect(std::string_view plain);

    // The secret inside a stored form made under this machine key. Text
    // without the marker is plain text and comes back unchanged. A stored form
    // that cannot be opened (no usable machine key, made under another key,
    // damaged) gives empty text, never the stored form, and takeProblem says why.
    std::string unprotect(std::string_view stored);
    // False when unprotect would give empty text for want of opening stored
    // (takeProblem says why); true for plain text.
    bool opens(std::string_view stored);

    // Returns and forgets the oldest problem with the machine key file (or news
    // of it that the user must hear) not taken yet, if any. Each one found is
    // kept until taken: news that the file was made private is not lost to a
    // secret that then fails to open.
    std::optional<std::string> takeProblem();

private:
    using Key = std::array<unsigned char, 32>;

    // The secret inside stored; nullopt when it cannot be opened.
    std::optional<std::string> open(std::string_view stored);
    bool loadKey(bool createWhenMissing);
    bool createKey();
    // Keeps problem for takeProblem, unless it is waiting there already.
    void report(std::string problem);

    std::string keyPath_;
    std::optional<Key> key_;
    std::deque<std::string> problems_;
};

} // namespace registry
