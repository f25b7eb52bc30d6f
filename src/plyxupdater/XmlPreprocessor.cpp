/*
 * Expands include elements in XML documents. Load fetches a text through the accessor and Parse
 * builds and checks it. PreprocessElement then replaces each include below the root, one at a
 * time, by calling ProcessInclude, which loads the named document through Load again and copies
 * its root's children in place. The recursion shares m_depth and m_documents across calls: m_depth
 * counts nested PreprocessElement calls and bounds nesting, and m_documents counts fetches and
 * bounds the total. A CPreprocessorException resets both counters before it leaves Load or
 * LoadText, and a successful top-level Load clears the fetch count.
 */
#include "plyxupdater/XmlPreprocessor.h"

#include <cstring>

namespace plyx {

namespace {

// The first element named "include" below element, in document order.
pugi::xml_node FirstInclude(pugi::xml_node element) {
    // Walks depth-first in pre-order without recursion. The element itself is never tested, and an
    // include is returned before any of its own children are visited.
    for (pugi::xml_node node = element.first_child(); node;) {
        if (node.type() == pugi::node_element && std::strcmp(node.name(), "include") == 0) {
            return node;
        }
        if (node.first_child()) {
            node = node.first_child();
            continue;
        }
        // Climbs until a node has a next sibling. Stopping at element keeps the walk inside its
        // subtree: after the last leaf, the climb ends at element and the search breaks.
        while (node && !node.next_sibling() && node != element) {
            node = node.parent();
        }
        if (!node || node == element) {
            break;
        }
        node = node.next_sibling();
    }
    return {};
}

std::string ParseErrorText(const std::string& text, const pugi::xml_parse_result& result) {
    const TextPosition at = PositionInText(text, result.offset);
    return "reason: " + std::string(result.description()) + "\nat [line = " + std::to_string(at.line) +
           ", linepos = " + std::to_string(at.position) + "]\n";
}

}  // namespace

TextPosition PositionInText(const std::string& text, std::ptrdiff_t offset) {
    TextPosition at;
    for (std::size_t i = 0; offset > 0 && i < static_cast<std::size_t>(offset) && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++at.line;
            at.position = 1;
        } else {
            ++at.position;
        }
    }
    return at;
}

std::string CXMLPreprocessor::ResolveName(const std::string& including, const std::string& url) {
    // A name holding "://" is taken whole. Otherwise the url replaces everything after the
    // including name's last slash or backslash, so "SLM/UpdaterDescriptor.xml" and "parts.xml"
    // give "SLM/parts.xml". Separators inside the scheme part are not counted, because start skips
    // past "://".
    if (url.find("://") != std::string::npos) {
        return url;
    }
    const auto scheme = including.find("://");
    const std::size_t start = scheme == std::string::npos ? 0 : scheme + 3;
    const auto last = including.find_last_of("\\/");
    if (last != std::string::npos && last >= start) {
        return including.substr(0, last + 1) + url;
    }
    return (scheme == std::string::npos ? std::string() : including.substr(0, scheme)) + url;
}

std::unique_ptr<pugi::xml_document> CXMLPreprocessor::Parse(const std::string& name, const std::string& text,
                                                            const std::string& requiredRoot) {
    auto document = std::make_unique<pugi::xml_document>();
    // Comments are kept as nodes, so copied include content carries them. FirstInclude looks only
    // at element nodes, so comments never match.
    const pugi::xml_parse_result result =
        document->load_buffer(text.data(), text.size(), pugi::parse_default | pugi::parse_comments);
    if (!result) {
        throw CPreprocessorException{ParseErrorText(text, result), 1};
    }
    // A root mismatch is reported with code 4 and the document's name, the same code as a missing
    // URL.
    if (!requiredRoot.empty() && requiredRoot != document->document_element().name()) {
        throw CPreprocessorException{name, 4};
    }
    return document;
}

std::unique_ptr<pugi::xml_document> CXMLPreprocessor::LoadText(const std::string& name,
                                                               const std::string& text,
                                                               const std::string& requiredRoot) {
    try {
        auto document = Parse(name, text, requiredRoot);
        PreprocessElement(name, document->document_element());
        return document;
    } catch (const CPreprocessorException&) {
        // The exception skipped the decrement in PreprocessElement, so the counters are reset
        // here; otherwise the next load would start with a stale depth and count.
        m_depth = 0;
        m_documents = 0;
        throw;
    }
}

std::unique_ptr<pugi::xml_document> CXMLPreprocessor::Load(const std::string& name,
                                                           const std::string& requiredRoot) {
    try {
        // Counted before fetching, so the limit covers failed fetches too. With kMaxDocuments at
        // 1000, the 1001st Load in one top-level run throws code 2.
        if (++m_documents > kMaxDocuments) {
            throw CPreprocessorException{{}, 2};
        }
        const std::string text = m_accessor.GetData(name);
        if (text.empty()) {
            throw CPreprocessorException{name, 3};
        }
        auto document = Parse(name, text, requiredRoot);
        PreprocessElement(name, document->document_element());
        // Only the outermost call sees depth zero here, because nested Loads run inside an outer
        // PreprocessElement that still holds its increment. The fetch count therefore spans one
        // whole top-level load.
        if (m_depth == 0) {
            m_documents = 0;
        }
        return document;
    } catch (const CPreprocessorException&) {
        m_depth = 0;
        m_documents = 0;
        throw;
    }
}

void CXMLPreprocessor::PreprocessElement(const std::string& name, pugi::xml_node element) {
    // Depth is 1 while the top document's includes are processed, 2 inside a document they
    // include, and so on.
    ++m_depth;
    // One include at a time: moved-in content is resolved already, so the
    // search ends, and no handle is kept to a node that a removal freed.
    for (pugi::xml_node include = FirstInclude(element); include; include = FirstInclude(element)) {
        ProcessInclude(name, include);
    }
    --m_depth;
}

void CXMLPreprocessor::ProcessInclude(const std::string& name, pugi::xml_node node) {
    // Checked before fetching. With m_maxDepth at 10, an include found inside the eleventh nested
    // document (depth 11) throws code 2.
    if (m_depth > m_maxDepth) {
        throw CPreprocessorException{{}, 2};
    }
    const pugi::xml_attribute url = node.attribute("URL");
    if (!url) {
        throw CPreprocessorException{name, 4};
    }
    const std::string resolved = ResolveName(name, url.value());
    // The included text must have the root "include". Its own includes are resolved within this
    // Load, before its children are copied.
    const auto included = Load(resolved, "include");
    pugi::xml_node parent = node.parent();
    // Copies go before the include node, so the children keep their order. They belong to the
    // outer document, and included is freed when this method returns.
    for (pugi::xml_node child : included->document_element().children()) {
        parent.insert_copy_before(child, node);
    }
    // Removal comes only after copying, because node is the insertion point.
    parent.remove_child(node);
}

std::string getXmlAttribute(const pugi::xml_node& element, const char* name) {
    return element.attribute(name).value();
}

}  // namespace plyx
