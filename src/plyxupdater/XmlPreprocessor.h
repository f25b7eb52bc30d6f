#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include <pugixml.hpp>

namespace plyx {

// Gives the text of a document by name; an empty text: not available.
class IXMLDataAccessor {
public:
    virtual ~IXMLDataAccessor() = default;
    virtual std::string GetData(const std::string& name) = 0;
};

// Codes: 0 the document could not be built, 1 not well-formed, 2 includes too
// deep or too many, 3 a document not available, 4 include syntax.
struct CPreprocessorException {
    std::string text;
    std::uint32_t code = 0;
};

// Loads an XML document and replaces each <include URL="..."/> below its root
// by the children of the named document's root element "include", recursively.
class CXMLPreprocessor {
public:
    static constexpr int kMaxDepth = 10;
    // Bounds the fan-out: every include is one fetch.
    static constexpr int kMaxDocuments = 1000;

    explicit CXMLPreprocessor(IXMLDataAccessor& accessor, int maxDepth = kMaxDepth)
        : m_accessor(accessor), m_maxDepth(maxDepth) {}

    // Throws CPreprocessorException; an empty requiredRoot accepts any root.
    std::unique_ptr<pugi::xml_document> Load(const std::string& name, const std::string& requiredRoot = {});
    // Parses a text already at hand, then resolves its includes relative to name.
    std::unique_ptr<pugi::xml_document> LoadText(const std::string& name, const std::string& text,
                                                 const std::string& requiredRoot = {});
    void PreprocessElement(const std::string& name, pugi::xml_node element);
    void ProcessInclude(const std::string& name, pugi::xml_node node);

    // The include's name resolved against the including document's name.
    static std::string ResolveName(const std::string& including, const std::string& url);

private:
    std::unique_ptr<pugi::xml_document> Parse(const std::string& name, const std::string& text,
                                              const std::string& requiredRoot);

    IXMLDataAccessor& m_accessor;
    int m_maxDepth;
    int m_depth = 0;
    int m_documents = 0;
};

// Line and position in the line (both from 1) of a byte offset in a text.
struct TextPosition {
    long line = 1;
    long position = 1;
};
TextPosition PositionInText(const std::string& text, std::ptrdiff_t offset);

// The attribute's text; empty when it is missing.
std::string getXmlAttribute(const pugi::xml_node& element, const char* name);

}  // namespace plyx
