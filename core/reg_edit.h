#pragma once

// Registry values by full value path ("HKEY_LOCAL_MACHINE\<key path>\<value name>").
// Like the script host calls they stand for, these never return a failure: a
// write that cannot be done is lost, a read that cannot be done gives empty text.
// What the user must hear of goes to the problem report: a machine key file
// that cannot be used or a protected value that cannot be opened, each text
// once per run; a registry file that cannot be read, once; and one that cannot
// be written, once for each run of failures (again after a change was saved).

#include "platform/registry/hive.h"
#include "platform/registry/registry_api.h"
#include "platform/registry/secret_protection.h"

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>

class RegEdit {
public:
    // While a Batch lives, the values written are held back (reads see them)
    // and reach the file together when the outermost Batch ends: one durable
    // write, and after a crash all of them or none. Each handler that writes
    // several values begins with
    //     const auto batch = program.registry.batch();
    class [[nodiscard]] Batch {
    public:
        explicit Batch(RegEdit& edit);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        RegEdit& edit_;
    };

    using ProblemReport = std::function<void(const std::string& message)>;

    RegEdit(registry::Hive& hive, registry::SecretProtection& secrets);

    Batch batch() { return Batch(*this); }

    // Problems found from now on go to report (called on the calling thread).
    void setProblemReport(ProblemReport report) { report_ = std::move(report); }

    // A text value; missing keys are created on the way.
    void regWriteString(std::string_view valuePath, std::string_view text);
    // A number value from a signed 16-bit number (-1 is stored as 0xFFFFFFFF).
    void regWriteDword(std::string_view valuePath, int16_t number);
    // A text as stored, a number as signed decimal text; empty for a missing
    // value or a value of another type.
    std::string regRead(std::string_view valuePath);
    void regDelete(std::string_view valuePath);

    // WEP keys and passphrases under the program's own key: stored protected,
    // and only values without the protected marker read as plain text. When the
    // machine key is out of reach the secret is not written (nothing goes in
    // clear); a protected value that cannot be opened reads as empty text.
    // Both are reported. Empty text, which is all such a value gives, never
    // takes its place: it stays until a secret is given for it, or the user
    // asks for it to be emptied.
    void regWriteSecret(std::string_view valuePath, std::string_view text);
    // The user's own request to empty a secret: empty text is stored, as
    // protected, also over a stored value that cannot be opened.
    void regClearSecret(std::string_view valuePath);
    std::string regReadSecret(std::string_view valuePath);
    // True when the value is a protected one that cannot be opened.
    bool secretUnreadable(std::string_view valuePath);

    registry::Hive& hive() { return hive_; }
    // Key handles over the same hive, for the registry probes.
    registry::KeyApi& keys() { return keys_; }

private:
    // Passes on what the hive and the secrets have to report.
    void reportProblems();
    // Stores text protected; nothing when it cannot be protected.
    void storeSecret(std::string_view valuePath, std::string_view text);

    registry::Hive& hive_;
    registry::SecretProtection& secrets_;
    registry::KeyApi keys_;
    ProblemReport report_;
    // The machine key's problems told so far.
    std::set<std::string> reported_;
};
