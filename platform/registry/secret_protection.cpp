/*
 * Seals secrets with AES-256-GCM under a machine key kept in a file beside the hive, and opens
 * them again. protect loads the key, creating it when missing, and returns kMarker followed by the
 * base64 of nonce, ciphertext and tag. open and its wrappers unprotect and opens load the key
 * without creating it and undo that. The key is read once into key_ and wiped on destruction. Each
 * failure adds a problem text to a queue, once per text, and takeProblem hands them out oldest
 * first.
 */
#include "platform/registry/secret_protection.h"

#include "platform/registry/atomic_file.h"
#include "platform/registry/base64.h"
#include "platform/registry/trusted_links.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace registry {

namespace {

// The sealed layout is a 12-byte nonce, the ciphertext as long as the secret, then a 16-byte tag,
// so a 5-byte secret seals to 33 bytes before base64.
constexpr std::size_t kNonceBytes = 12;
constexpr std::size_t kTagBytes = 16;

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

CipherContext newContext()
{
    return CipherContext(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
}

const unsigned char* bytesOf(std::string_view text)
{
    return reinterpret_cast<const unsigned char*>(text.data());
}

unsigned char* bytesOf(std::string& text)
{
    return reinterpret_cast<unsigned char*>(text.data());
}

// The marker is authenticated along with the secret, so the version it names
// cannot be swapped.
bool addMarker(EVP_CIPHER_CTX* context)
{
    int length = 0;
    const std::string_view marker = SecretProtection::kMarker;
    // With a null output buffer, GCM takes this update as additional authenticated data, not as
    // text to encrypt.
    return EVP_CipherUpdate(context, nullptr, &length, bytesOf(marker), static_cast<int>(marker.size())) == 1;
}

// The path of the file open as fd, wherever links led to it; the given path
// when the system does not say.
std::string openedPath(int fd, const std::string& path)
{
    char target[PATH_MAX];
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    // readlink does not terminate its text and cuts it off silently, so a length that fills the
    // whole buffer counts as failure.
    const ssize_t length = ::readlink(self.c_str(), target, sizeof target);
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof target)
        return path;
    return std::string(target, static_cast<std::size_t>(length));
}

} // namespace

SecretProtection::SecretProtection(const std::string& hivePath) : keyPath_(hivePath + ".key") {}

SecretProtection::~SecretProtection()
{
    // key_ is set only once a key was loaded or made, and its bytes are wiped before the memory is
    // released.
    if (key_)
        OPENSSL_cleanse(key_->data(), key_->size());
}

std::optional<std::string> SecretProtection::takeProblem()
{
    if (problems_.empty())
        return std::nullopt;
    std::string problem = std::move(problems_.front());
    problems_.pop_front();
    return problem;
}

void SecretProtection::report(std::string problem)
{
    // A problem text is queued once, however often calls run into it, until takeProblem has handed
    // it out.
    if (std::find(problems_.begin(), problems_.end(), problem) == problems_.end())
        problems_.push_back(std::move(problem));
}

bool SecretProtection::loadKey(bool createWhenMissing)
{
    // Once loaded, the key is kept, so later calls repeat neither the file access nor the checks.
    if (key_)
        return true;
    const std::string named = "The machine key file \"" + keyPath_ + "\"";
    const std::string consequence =
        ": keys and passphrases are neither read nor saved until it is mended, and the stored ones are left as"
        " they are.";
    // O_NONBLOCK: a FIFO named there must not hold the program until a writer comes.
    TrustedOpening opening = openThroughTrustedLinks(keyPath_, O_RDONLY | O_NONBLOCK);
    // refusedLink names the link that stopped the opening: either the key path itself or a link on
    // the way to it.
    if (!opening.refusedLink.empty()) {
        const std::string where =
            opening.refusedLink == keyPath_ ? " is" : " leads through \"" + opening.refusedLink + "\",";
        report(named + where + " a link that belongs to another user (user id " + std::to_string(opening.refusedOwner)
               + "; it must be yours or root's)" + consequence);
        return false;
    }
    const UniqueFd file = std::move(opening.file);
    if (!file) {
        // Only a missing file is created; any other failure to open leaves the file as it is.
        if (opening.error == ENOENT && createWhenMissing)
            return createKey();
        if (opening.error == ENOENT)
            report(named + " is missing: the keys and passphrases stored beside it cannot be read. They read"
                   " as empty and are left as they are until new ones are saved.");
        else
            report(named + " cannot be opened (" + std::strerror(opening.error) + ")" + consequence);
        return false;
    }
    // Every check and change below is made on the file opened, never again by
    // its path, which by now may lead elsewhere.
    struct stat info {};
    Key key {};
    // A directory, FIFO or device at the key path is refused before any read.
    if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        report(named + " is not a regular file" + consequence);
        return false;
    }
    // A key that another user could have replaced protects nothing.
    if (info.st_uid != ::getuid()) {
        report(named + " belongs to another user (user id " + std::to_string(info.st_uid)
               + "; it must be yours, with mode 0600)" + consequence);
        return false;
    }
    // The size must match exactly: a shorter or longer file is refused, not padded or cut.
    if (info.st_size != static_cast<off_t>(key.size())) {
        report(named + " does not hold " + std::to_string(key.size()) + " bytes" + consequence);
        return false;
    }
    if (::read(file.get(), key.data(), key.size()) != static_cast<ssize_t>(key.size())) {
        report(named + " cannot be read (" + std::strerror(errno) + ")" + consequence);
        return false;
    }
    // The user's own key left open to others (a copy, a restore) is made
    // private again and used, and the user hears that others could read it:
    // past links, of the file they lead to, whose mode is the one changed.
    if ((info.st_mode & 077) != 0) {
        // The old mode is shown as four octal digits, as in 0644, before it is changed.
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(info.st_mode & 07777));
        // If the mode can be changed, the key is still used; only a failed fchmod makes loading
        // fail.
        if (::fchmod(file.get(), 0600) != 0) {
            OPENSSL_cleanse(key.data(), key.size());
            report(named + " is open to other users (mode " + mode + ") and cannot be made private ("
                   + std::strerror(errno) + ")" + consequence);
            return false;
        }
        // Through a link, the message names the file that was changed, not the link.
        const std::string changed = opening.throughLink
                                        ? named + " leads to \"" + openedPath(file.get(), keyPath_) + "\", which"
                                        : named;
        report(changed + " was open to other users (mode " + mode + "); it is now private (mode 0600) and in use."
               " Whoever could read it meanwhile can open the keys and passphrases stored with it.");
    }
    // The key is copied into key_ and the local copy wiped, so it lives on only in the member.
    key_ = key;
    OPENSSL_cleanse(key.data(), key.size());
    return true;
}

bool SecretProtection::createKey()
{
    const std::string folder = folderOf(keyPath_);
    // The key is written to a temporary file in the same folder and synced, then moved to the key
    // path only if nothing is there yet. So a reader never sees a partial key, and two processes
    // never replace each other's key.
    std::string temporary = keyPath_ + ".tmp-XXXXXX";
    Key key {};
    UniqueFd file;
    // If the folders cannot be made or no random bytes come, no file is opened, and the report
    // below uses errno as it stands then.
    if (createFolders(folder) && RAND_bytes(key.data(), static_cast<int>(key.size())) == 1)
        file = UniqueFd(::mkstemp(temporary.data())); // mode 0600

    int error = errno;
    bool placed = false;
    bool madeMeanwhile = false;
    if (file) {
        if (writeAll(file.get(), {reinterpret_cast<const char*>(key.data()), key.size()})
            && ::fsync(file.get()) == 0) {
            placed = renameNoReplace(temporary, keyPath_);
            // EEXIST from the no-replace rename means another process placed its key meanwhile.
            madeMeanwhile = !placed && errno == EEXIST;
        }
        error = errno;
        // The temporary file is removed on every failure after it was made.
        if (!placed)
            ::unlink(temporary.c_str());
    }
    if (placed) {
        // Syncing the folder makes the rename itself outlast a crash.
        syncFolder(folder);
        key_ = key;
    }
    OPENSSL_cleanse(key.data(), key.size());
    if (placed)
        return true;
    // Another process made the key first: that one is used, never replaced.
    if (madeMeanwhile)
        return loadKey(false);
    report("The machine key file \"" + keyPath_ + "\" cannot be made (" + std::strerror(error)
           + "); keys and passphrases are not saved until it can be.");
    return false;
}

std::optional<std::string> SecretProtection::protect(std::string_view plain)
{
    if (!loadKey(true))
        return std::nullopt;
    // OpenSSL takes lengths as int, so the whole sealed size, nonce and tag included, must fit in
    // one.
    if (plain.size() > INT_MAX - kNonceBytes - kTagBytes) {
        report("A key or passphrase too long to protect was not saved.");
        return std::nullopt;
    }

    std::string sealed(kNonceBytes + plain.size() + kTagBytes, '\0');
    unsigned char* nonce = bytesOf(sealed);
    unsigned char* ciphertext = nonce + kNonceBytes;
    unsigned char* tag = ciphertext + plain.size();
    CipherContext context = newContext();
    int length = 0;
    // Each secret gets a fresh random nonce, since GCM must never reuse one under the same key.
    if (RAND_bytes(nonce, kNonceBytes) != 1 || !context
        || EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, key_->data(), nonce) != 1
        || !addMarker(context.get())
        || EVP_EncryptUpdate(context.get(), ciphertext, &length, bytesOf(plain), static_cast<int>(plain.size())) != 1
        || EVP_EncryptFinal_ex(context.get(), ciphertext + length, &length) != 1
        || EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, kTagBytes, tag) != 1) {
        report("A key or passphrase could not be protected with the machine key file \"" + keyPath_
               + "\" and was not saved.");
        return std::nullopt;
    }
    // The marker tells open that the text is sealed; stored text without it is read as plain.
    return std::string(kMarker) + encodeBase64(sealed);
}

std::string SecretProtection::unprotect(std::string_view stored)
{
    // Any failure reads as an empty secret, with the reason queued as a problem.
    return open(stored).value_or(std::string());
}

bool SecretProtection::opens(std::string_view stored)
{
    std::optional<std::string> plain = open(stored);
    // Only whether it opens matters, so the opened secret is wiped at once.
    if (plain)
        OPENSSL_cleanse(plain->data(), plain->size());
    return plain.has_value();
}

std::optional<std::string> SecretProtection::open(std::string_view stored)
{
    // Text without the marker is taken as plain and returned unchanged, without loading the key.
    if (!stored.starts_with(kMarker))
        return std::string(stored);
    // Opening never creates a key, since a new key could not open secrets sealed under another
    // one.
    if (!loadKey(false))
        return std::nullopt;
    std::optional<std::string> sealed = decodeBase64(stored.substr(kMarker.size()));
    std::string plain;
    // Fewer bytes than nonce plus tag cannot be a sealed secret.
    if (sealed && sealed->size() >= kNonceBytes + kTagBytes) {
        const std::size_t cipherBytes = sealed->size() - kNonceBytes - kTagBytes;
        unsigned char* nonce = bytesOf(*sealed);
        unsigned char* ciphertext = nonce + kNonceBytes;
        unsigned char* tag = ciphertext + cipherBytes;
        plain.assign(cipherBytes, '\0');
        CipherContext context = newContext();
        int length = 0;
        // The tag is set before DecryptFinal, which checks it, and plain is returned only if it
        // matches; a mismatch means another key or altered data.
        if (context && EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, key_->data(), nonce) == 1
            && addMarker(context.get())
            && EVP_DecryptUpdate(context.get(), bytesOf(plain), &length, ciphertext, static_cast<int>(cipherBytes)) == 1
            && EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, kTagBytes, tag) == 1
            && EVP_DecryptFinal_ex(context.get(), bytesOf(plain) + length, &length) == 1)
            return plain;
        // Plaintext decrypted before a failed check is wiped.
        OPENSSL_cleanse(plain.data(), plain.size());
    }
    report("A key or passphrase in the registry cannot be opened with the machine key file \"" + keyPath_
           + "\": it was made under another machine key, or it is damaged. It reads as empty and is left as it is"
             " until a new one is saved.");
    return std::nullopt;
}

} // namespace registry
