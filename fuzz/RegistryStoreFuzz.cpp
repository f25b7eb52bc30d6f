// Reads any bytes as the user's registry store file. A store that parses is
// walked whole, and a value written to it keeps every key and value that was
// there, each unchanged.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "PrivateFolder.h"
#include "platform/Registry.h"

namespace {

using plat::RegistryRoot;
using Tree = std::map<std::string, std::vector<plat::RegistryValue>>;

void Walk(const plat::Registry& registry, const std::string& key, Tree& tree) {
    tree[key] = registry.EnumValues(RegistryRoot::CurrentUser, key);
    for (const std::string& name : registry.EnumSubKeys(RegistryRoot::CurrentUser, key)) {
        Walk(registry, key.empty() ? name : key + "\\" + name, tree);
    }
}

// Key names compare without regard to letter case.
bool IsAddedKey(std::string key) {
    for (char& c : key) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return key == "FUZZ\\ADDED";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A folder of its own for each input: the store's parsed copy is cached by file.
    static int run = 0;
    const std::filesystem::path user = fuzzing::PrivateFolder() / std::to_string(++run);
    std::filesystem::create_directories(user);
    const plat::Registry registry(user, fuzzing::PrivateFolder() / "machine");
    std::ofstream(registry.StoreFile(RegistryRoot::CurrentUser), std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    try {
        Tree before;
        Walk(registry, "", before);
        registry.SetDword(RegistryRoot::CurrentUser, "Fuzz\\Added", "n", 1);
        Tree after;
        Walk(registry, "", after);
        for (const auto& [key, values] : before) {
            const auto found = after.find(key);
            if (found == after.end() || (found->second != values && !IsAddedKey(key))) {
                std::abort();
            }
        }
    } catch (const plat::RegistryError&) {
        // A store that does not parse is refused.
    }
    std::filesystem::remove_all(user);
    return 0;
}
