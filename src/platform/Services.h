#pragma once

#include "platform/Clipboard.h"
#include "platform/FileChooser.h"
#include "platform/Prompter.h"
#include "platform/SecretStore.h"
#include "platform/SoundPlayer.h"
#include "platform/TextMetrics.h"
#include "platform/UrlOpener.h"

namespace plat {

// A set of service implementations. The pointers do not own: whoever binds
// them keeps them alive while they are bound.
struct ServiceSet {
    Prompter* prompter = nullptr;
    FileChooser* fileChooser = nullptr;
    UrlOpener* urlOpener = nullptr;
    SoundPlayer* soundPlayer = nullptr;
    Clipboard* clipboard = nullptr;
    TextMetrics* textMetrics = nullptr;
    SecretStore* secretStore = nullptr;  // optional: see FindSecretStore
};

// Where the core finds the user-facing services: the program binds its Qt
// implementations at start-up, tests bind fakes (testing_support's
// ScopedServices). A getter whose service is not bound throws
// std::logic_error naming it: a missing binding is a wiring fault, better
// found at once than hidden by a silent stand-in.
class Services {
public:
    // Replaces every binding and answers the previous set, to be put back later.
    static ServiceSet Bind(const ServiceSet& services);

    static Prompter& GetPrompter();
    static FileChooser& GetFileChooser();
    static UrlOpener& GetUrlOpener();
    static SoundPlayer& GetSoundPlayer();
    static Clipboard& GetClipboard();
    static TextMetrics& GetTextMetrics();

    // The desktop's secret store, or nullptr when there is none: then the
    // program simply does not remember passwords and session secrets.
    static SecretStore* FindSecretStore();
    // Binds only the secret store and answers the previous one.
    static SecretStore* BindSecretStore(SecretStore* store);
};

}  // namespace plat
