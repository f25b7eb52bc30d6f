// Reads any bytes as a language file of the broker updater and fills its texts
// as templates: nothing may read out of bounds or crash, and a text never
// exceeds the length a message may have.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "plyxupdater/UpdaterMessages.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = [] {
        char file[] = "/tmp/language-fuzz-XXXXXX";
        const int fd = ::mkstemp(file);
        if (fd < 0) {
            std::abort();
        }
        ::close(fd);
        return std::string(file);
    }();
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    const plyx::CDefaultUpdaterLocalization provider(path);
    const plyx::MessageArgumentList args{{"0", "a"}, {"1", "{0}\\n"}};
    for (std::uint32_t id = 57340; id < 57490; ++id) {
        std::string text;
        if (provider.LoadString(static_cast<std::uint16_t>(id), text)) {
            if (text.size() > plyx::CDefaultUpdaterLocalization::kMaxTextLength) {
                std::abort();
            }
            plyx::FormatMessageTemplate(text, args);
        }
    }
    plyx::FormatMessageTemplate(std::string(reinterpret_cast<const char*>(data), size), args);
    return 0;
}
