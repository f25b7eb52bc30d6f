// Reads any bytes as an update descriptor and the documents it includes, as
// the update host sends them: the documents are separated by a line
// "----", the first is the descriptor and the n-th (from 1) answers "n.xml".
// Nothing may read out of bounds, loop or crash; the includes stay bounded;
// and every file that validates with a known folder lies inside it.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "plyxupdater/DescriptorModel.h"
#include "plyxupdater/UpdateProcess.h"
#include "plyxupdater/XmlPreprocessor.h"

namespace {

class Documents : public plyx::IXMLDataAccessor {
public:
    explicit Documents(std::vector<std::string> texts) : m_texts(std::move(texts)) {}
    std::string GetData(const std::string& name) override {
        if (++fetches > plyx::CXMLPreprocessor::kMaxDocuments + 1) {
            std::abort();
        }
        if (name == "SLM/UpdaterDescriptor.xml") {
            return m_texts[0];
        }
        for (std::size_t n = 1; n < m_texts.size(); ++n) {
            if (name == "SLM/" + std::to_string(n) + ".xml") {
                return m_texts[n];
            }
        }
        return {};
    }
    int fetches = 0;

private:
    std::vector<std::string> m_texts;
};

const plat::Registry& EmptyRegistry() {
    static const plat::Registry registry = [] {
        char folder[] = "/tmp/descriptor-fuzz-XXXXXX";
        if (::mkdtemp(folder) == nullptr) {
            std::abort();
        }
        return plat::Registry(std::string(folder) + "/user", std::string(folder) + "/machine");
    }();
    return registry;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> texts;
    std::size_t start = 0;
    for (std::size_t at = text.find("\n----\n"); at != std::string::npos; at = text.find("\n----\n", start)) {
        texts.push_back(text.substr(start, at - start));
        start = at + 6;
    }
    texts.push_back(text.substr(start));

    Documents documents(texts);
    plyx::CXMLPreprocessor loader(documents);
    std::unique_ptr<pugi::xml_document> document;
    try {
        document = loader.Load("SLM/UpdaterDescriptor.xml");
    } catch (const plyx::CPreprocessorException& error) {
        if (error.code > 4) {
            std::abort();
        }
        return 0;
    }
    // The model only: loading runs no action.
    plyx::UpdateSettings settings;
    settings.folders = {"/nonexistent/desktop", "/nonexistent/menu", "/nonexistent/sys", "/nonexistent/opt"};
    settings.pendingMovesJournal = "/nonexistent/pending";
    plyx::CUpdateProcess engine(EmptyRegistry(), settings);
    for (const auto& element : plyx::DescendantElements(document->document_element(), "component")) {
        plyx::CComponent component(&engine);
        if (!component.LoadFromXml(element) || !component.Validate()) {
            continue;
        }
        const std::string folder = component.GetInstallPath();
        for (std::size_t i = 0; i < component.GetFileCount() && !folder.empty(); ++i) {
            if (!plyx::CUtil::isInsideFolder(component.GetFile(i)->GetRelativePath(), folder)) {
                std::abort();
            }
        }
    }
    return 0;
}
