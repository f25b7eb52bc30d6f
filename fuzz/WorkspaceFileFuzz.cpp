// Reads any bytes as a workspace file (".kovlv") into a document, the way
// File Open does. A file that is refused must leave the document as it was;
// a file that is accepted must write a workspace that reads back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "PrivateFolder.h"
#include "workspace/KOVDoc.h"
#include "indicators/IndicatorFactory.h"
#include "marketdata/SeriesOwner.h"
#include "platform/Prompter.h"
#include "platform/Services.h"
#include "trading/tests/FakeBackEnd.h"

namespace {

// Answers every message box with its default button.
class DefaultPrompter : public plat::Prompter {
public:
    int Ask(const plat::PromptRequest& request) override { return plat::DefaultAnswerOf(request.style); }
    void Beep(UINT /*style*/) override {}
};

struct Workspace {
    Workspace() {
        fuzzing::UsePrivateFolders();
        plat::ServiceSet services;
        services.prompter = &prompter;
        plat::Services::Bind(services);
        marketdata::BindSeriesOwner(api);
        indicators::BindIndicatorFactory();
        document = std::make_unique<KOVDoc>(session);
    }

    DefaultPrompter prompter;
    std::shared_ptr<trading_testing::FakeBackEnd> api = std::make_shared<trading_testing::FakeBackEnd>();
    Session session{api};
    std::unique_ptr<KOVDoc> document;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Workspace workspace;
    KOVDoc& document = *workspace.document;
    const std::string before = document.SaveWorkspace();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (!document.LoadWorkspace(bytes, "fuzz.kovlv")) {
        if (document.SaveWorkspace() != before) {
            std::abort();  // a refused file changed the open workspace
        }
        return 0;
    }
    const std::string written = document.SaveWorkspace();
    if (!document.LoadWorkspace(written, "fuzz.kovlv")) {
        std::abort();  // what the document wrote, it must read
    }
    return 0;
}
