// Parses any bytes as a broker reply with the library's XML reader and walks
// the tree with the lookups the reply readers use. Every node found must be
// reachable again through its parent and index.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "TXMLThing.h"

namespace {

void Walk(TXMLThing& node, int depth) {
    if (depth > TXMLThing::kMaxDepth + 1) {
        std::abort();
    }
    for (std::size_t i = 0; i < node.ChildCount(); ++i) {
        TXMLThing& child = node.Child(i);
        if (child.Parent() != &node || child.Index() != static_cast<int>(i)) {
            std::abort();
        }
        child.Attribute("X");
        Walk(child, depth + 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    TXMLThing root;
    const bool found = root.Parse(text);
    if (!found && root.ChildCount() != 0) {
        std::abort();
    }
    Walk(root, 0);
    const int count = root.CountNodes("A", true);
    for (int i = 0; i <= count; ++i) {
        int index = i;
        root.FindNode("A", index, true);
    }
    root.GetText("RESULT");
    // Children cut out of a text one by one, as a parent does.
    std::string rest(reinterpret_cast<const char*>(data), size);
    for (int i = 0; i < 64 && rest.find('<') != std::string::npos; ++i) {
        TXMLThing node;
        const std::size_t before = rest.size();
        if (!node.Parse(rest, false, false) || rest.size() >= before) {
            break;
        }
    }
    return 0;
}
