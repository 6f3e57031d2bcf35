/*
 * Maps full value paths onto the hive and the secret protection, and passes on what they report.
 * Each public call splits its path with splitValuePath, does its hive or secrets work, then calls
 * reportProblems, so a problem is told on the call that caused it. Secrets go through regRead and
 * regWriteString, so a secret is held as its protected text in an ordinary string value. A Batch
 * brackets writes between the hive's beginBatch and endBatch and reports once more when it ends.
 */
#include "core/reg_edit.h"

#include "core/registry_paths.h"

#include <optional>
#include <strings.h>

namespace {

// Both parts are views into the caller's path text and are valid only while that text lives.
struct ValuePath {
    std::string_view key;
    std::string_view name;
};

// Splits at the last backslash. Only paths below HKEY_LOCAL_MACHINE are served,
// and the key part must not end in an empty name (a profile without a name).
std::optional<ValuePath> splitValuePath(std::string_view path)
{
    const std::string_view root = regpath::kRootName;
    // The root compares case-insensitively and must be followed by a backslash:
    // "hkey_local_machine\A\N" passes, while the bare root or "HKEY_LOCAL_MACHINEX\N" is refused.
    if (path.size() <= root.size() || strncasecmp(path.data(), root.data(), root.size()) != 0
        || path[root.size()] != '\\')
        return std::nullopt;
    // The root check proved a backslash exists, so rfind cannot miss:
    // "HKEY_LOCAL_MACHINE\A\B\Name" gives key "HKEY_LOCAL_MACHINE\A\B" and name "Name".
    const auto last = path.rfind('\\');
    const std::string_view key = path.substr(0, last);
    // A doubled backslash before the value name, as in "...\Profile\\Name", leaves the key ending
    // in a backslash and is refused.
    if (key.ends_with('\\'))
        return std::nullopt;
    return ValuePath{key, path.substr(last + 1)};
}

} // namespace

RegEdit::Batch::Batch(RegEdit& edit) : edit_(edit)
{
    edit_.hive_.beginBatch();
}

RegEdit::Batch::~Batch()
{
    // The hive's problems are reported after endBatch, so a failure of the held-back write is told
    // when the outermost Batch ends.
    edit_.hive_.endBatch();
    edit_.reportProblems();
}

RegEdit::RegEdit(registry::Hive& hive, registry::SecretProtection& secrets) : hive_(hive), secrets_(secrets), keys_(hive)
{
}

// takeProblem runs even while no report is set, so a hive problem found before setProblemReport is
// taken and dropped. A machine key problem is added to reported_ only when told, so a repeated
// text is told only once.
void RegEdit::reportProblems()
{
    // The hive says each problem as often as the user must hear it (a failure
    // to save once for each run of failures); the machine key's, once per run.
    if (auto problem = hive_.takeProblem(); problem && report_)
        report_(*problem);
    while (auto problem = secrets_.takeProblem()) {
        if (report_ && reported_.insert(*problem).second)
            report_(*problem);
    }
}

void RegEdit::regWriteString(std::string_view valuePath, std::string_view text)
{
    if (auto path = splitValuePath(valuePath))
        hive_.setValue(path->key, path->name, registry::Value::text(text));
    reportProblems();
}

void RegEdit::regWriteDword(std::string_view valuePath, int16_t number)
{
    if (auto path = splitValuePath(valuePath))
        hive_.setValue(path->key, path->name,
                       registry::Value::dword(static_cast<uint32_t>(static_cast<int32_t>(number))));
    reportProblems();
}

std::string RegEdit::regRead(std::string_view valuePath)
{
    auto path = splitValuePath(valuePath);
    // A refused path returns without asking the hive, so there is nothing to report.
    if (!path)
        return {};
    auto value = hive_.getValue(path->key, path->name);
    reportProblems();
    if (!value)
        return {};
    switch (value->type) {
    case registry::REG_SZ:
    case registry::REG_EXPAND_SZ:
        return value->data;
    case registry::REG_DWORD:
        if (auto number = value->asDword())
            return std::to_string(static_cast<int32_t>(*number));
        return {};
    default:
        return {};
    }
}

void RegEdit::regDelete(std::string_view valuePath)
{
    if (auto path = splitValuePath(valuePath))
        hive_.deleteValue(path->key, path->name);
    reportProblems();
}

void RegEdit::regWriteSecret(std::string_view valuePath, std::string_view text)
{
    // An empty write over a value that cannot be opened is dropped, so the stored secret is kept.
    if (text.empty() && secretUnreadable(valuePath))
        return;
    storeSecret(valuePath, text);
}

void RegEdit::regClearSecret(std::string_view valuePath)
{
    // Unlike regWriteSecret, this stores even over a value that cannot be opened.
    storeSecret(valuePath, {});
}

void RegEdit::storeSecret(std::string_view valuePath, std::string_view text)
{
    // When protect gives nothing, no value is written and only the problem is reported.
    if (auto stored = secrets_.protect(text))
        regWriteString(valuePath, *stored);
    reportProblems();
}

std::string RegEdit::regReadSecret(std::string_view valuePath)
{
    std::string plain = secrets_.unprotect(regRead(valuePath));
    reportProblems();
    return plain;
}

bool RegEdit::secretUnreadable(std::string_view valuePath)
{
    const bool opens = secrets_.opens(regRead(valuePath));
    reportProblems();
    return !opens;
}
