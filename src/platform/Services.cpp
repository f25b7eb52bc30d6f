/*
 * Keeps one process-wide ServiceSet behind a mutex. Bind swaps the whole set and BindSecretStore
 * only its secret store, each returning what was there so a caller can restore it. Every getter
 * goes through one template that reads a pointer-to-member under the lock and throws
 * std::logic_error when it is null; FindSecretStore returns the pointer, null included.
 */
#include "platform/Services.h"

#include <mutex>
#include <stdexcept>
#include <string>
#include <utility>

namespace plat {
namespace {

struct Bound {
    std::mutex mutex;
    ServiceSet services;
};

// A function-local static, so it is built on the first call and initialized once even when several
// threads call at the same time.
Bound& TheBound() {
    static Bound bound;
    return bound;
}

template <typename T>
T& Get(T* ServiceSet::*member, const char* name) {
    Bound& bound = TheBound();
    // Only the read of the pointer is locked; the returned reference is used after the lock is
    // released, so the bound service must stay alive while callers use it.
    std::lock_guard lock(bound.mutex);
    T* service = bound.services.*member;
    if (!service) {
        throw std::logic_error(std::string("no ") + name + " is bound");
    }
    return *service;
}

}  // namespace

ServiceSet Services::Bind(const ServiceSet& services) {
    Bound& bound = TheBound();
    std::lock_guard lock(bound.mutex);
    const ServiceSet previous = bound.services;
    bound.services = services;
    return previous;
}

Prompter& Services::GetPrompter() {
    return Get(&ServiceSet::prompter, "prompter (message boxes)");
}

FileChooser& Services::GetFileChooser() {
    return Get(&ServiceSet::fileChooser, "file chooser");
}

UrlOpener& Services::GetUrlOpener() {
    return Get(&ServiceSet::urlOpener, "URL opener");
}

SoundPlayer& Services::GetSoundPlayer() {
    return Get(&ServiceSet::soundPlayer, "sound player");
}

Clipboard& Services::GetClipboard() {
    return Get(&ServiceSet::clipboard, "clipboard");
}

TextMetrics& Services::GetTextMetrics() {
    return Get(&ServiceSet::textMetrics, "text metrics service");
}

SecretStore* Services::FindSecretStore() {
    Bound& bound = TheBound();
    std::lock_guard lock(bound.mutex);
    return bound.services.secretStore;
}

SecretStore* Services::BindSecretStore(SecretStore* store) {
    Bound& bound = TheBound();
    std::lock_guard lock(bound.mutex);
    return std::exchange(bound.services.secretStore, store);
}

}  // namespace plat
