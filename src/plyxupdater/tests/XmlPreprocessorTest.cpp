/*
 * Tests CXMLPreprocessor, which loads a document through an IXMLDataAccessor and replaces each
 * include element with the children of the document its URL names. MapAccessor serves documents
 * from a map, answers unknown names with an empty string and records each requested name in order,
 * so tests can check both how names resolve and how many documents were fetched. Failures arrive
 * as CPreprocessorException with a code and a text, and CodeOf turns them into plain values.
 */
#include <gtest/gtest.h>

#include <map>

#include "plyxupdater/XmlPreprocessor.h"

namespace plyx {
namespace {

class MapAccessor : public IXMLDataAccessor {
public:
    std::string GetData(const std::string& name) override {
        requests.push_back(name);
        const auto found = documents.find(name);
        return found == documents.end() ? std::string() : found->second;
    }
    std::map<std::string, std::string> documents;
    std::vector<std::string> requests;
};

// Returns the exception's code, and stores its text when asked. 99 marks a load that threw
// nothing, a value none of the checked codes use.
std::uint32_t CodeOf(CXMLPreprocessor& loader, const std::string& name, std::string* text = nullptr) {
    try {
        loader.Load(name);
    } catch (const CPreprocessorException& error) {
        if (text != nullptr) {
            *text = error.text;
        }
        return error.code;
    }
    return 99;
}

TEST(XmlPreprocessorTest, IncludesAreResolvedRelativeToTheIncludingDocument) {
    MapAccessor accessor;
    accessor.documents["SLM/UpdaterDescriptor.xml"] =
        "<system><a/><include URL=\"parts.xml\"/><b/><c><include URL=\"sub/tail.xml\"/></c></system>";
    accessor.documents["SLM/parts.xml"] = "<include><p1/><!--note--><p2 x=\"1\"/></include>";
    accessor.documents["SLM/sub/tail.xml"] = "<include><t/><include URL=\"deeper.xml\"/></include>";
    accessor.documents["SLM/sub/deeper.xml"] = "<include><d/></include>";
    CXMLPreprocessor loader(accessor);
    const auto document = loader.Load("SLM/UpdaterDescriptor.xml");
    std::string names;
    for (const auto& node : document->document_element().children()) {
        // Comments from an included document are kept, and # marks them in the joined names.
        names += node.type() == pugi::node_comment ? std::string("#") : std::string(node.name());
        names += ",";
    }
    EXPECT_EQ(names, "a,p1,#,p2,b,c,");
    // The last child of its parent: the included content is appended at the end.
    std::string tail;
    for (const auto& node : document->document_element().child("c").children()) {
        tail += std::string(node.name()) + ",";
    }
    EXPECT_EQ(tail, "t,d,");
    // Each document is fetched once, in document order, depth first.
    EXPECT_EQ(accessor.requests, (std::vector<std::string>{"SLM/UpdaterDescriptor.xml", "SLM/parts.xml",
                                                           "SLM/sub/tail.xml", "SLM/sub/deeper.xml"}));
}

TEST(XmlPreprocessorTest, IncludeNames) {
    const struct {
        const char* including;
        const char* url;
        const char* resolved;
    } cases[] = {
        {"SLM/UpdaterDescriptor.xml", "parts.xml", "SLM/parts.xml"},
        {"C:\\x\\script.xml", "p.xml", "C:\\x\\p.xml"},
        {"plain.xml", "p.xml", "p.xml"},
        {"a/b.xml", "http://host/p.xml", "http://host/p.xml"},
        {"http://host/dir/d.xml", "p.xml", "http://host/dir/p.xml"},
        {"http://host", "p.xml", "httpp.xml"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CXMLPreprocessor::ResolveName(c.including, c.url), c.resolved)
            << c.including << " " << c.url;
    }
}

TEST(XmlPreprocessorTest, FailuresCarryTheirCodes) {
    MapAccessor accessor;
    accessor.documents["d.xml"] = "<system><include URL=\"http://evil/x.xml\"/></system>";
    // Code 4 covers both an included document whose root is not include and an include element
    // without a URL.
    accessor.documents["wrongroot.xml"] = "<system><include URL=\"inc.xml\"/></system>";
    accessor.documents["inc.xml"] = "<notinclude/>";
    accessor.documents["nourl.xml"] = "<system><x><include/></x></system>";
    accessor.documents["bad.xml"] = "<system>\n  <a></b>\n</system>";
    CXMLPreprocessor loader(accessor);
    std::string text;
    EXPECT_EQ(CodeOf(loader, "d.xml", &text), 3u);  // refused by the accessor: not available
    EXPECT_EQ(text, "http://evil/x.xml");
    EXPECT_EQ(CodeOf(loader, "wrongroot.xml", &text), 4u);
    EXPECT_EQ(text, "inc.xml");  // the included document's name
    EXPECT_EQ(CodeOf(loader, "nourl.xml", &text), 4u);
    EXPECT_EQ(text, "nourl.xml");  // the including document's name
    EXPECT_EQ(CodeOf(loader, "missing.xml", &text), 3u);
    EXPECT_EQ(text, "missing.xml");
    // Code 1 is a parse error, and its text carries the line of the mismatched tag.
    EXPECT_EQ(CodeOf(loader, "bad.xml", &text), 1u);
    EXPECT_NE(text.find("line = 2"), std::string::npos) << text;
}

TEST(XmlPreprocessorTest, TenLevelsOfInclusionLoadAndElevenFail) {
    MapAccessor accessor;
    // Builds top.xml and a chain l1 to lN in which each level includes the next and the last holds
    // leaf. Clearing first drops any longer chain left from an earlier call.
    const auto chain = [&](int levels) {
        accessor.documents.clear();
        accessor.documents["top.xml"] = "<system><include URL=\"l1.xml\"/></system>";
        for (int n = 1; n <= levels; ++n) {
            accessor.documents["l" + std::to_string(n) + ".xml"] =
                n == levels ? "<include><leaf/></include>"
                            : "<include><include URL=\"l" + std::to_string(n + 1) + ".xml\"/></include>";
        }
    };
    CXMLPreprocessor loader(accessor);
    chain(11);
    // top.xml plus eleven levels is one level too deep, and loading fails with code 2.
    EXPECT_EQ(CodeOf(loader, "top.xml"), 2u);
    chain(10);  // the same loader again: its depth went back to 0
    const auto document = loader.Load("top.xml");
    EXPECT_TRUE(document->document_element().child("leaf"));
}

TEST(XmlPreprocessorTest, FanOutIsBounded) {
    MapAccessor accessor;
    std::string many = "<system>";
    // The loop runs kMaxDocuments+1 times, which is one include more than allowed.
    for (int n = 0; n <= CXMLPreprocessor::kMaxDocuments; ++n) {
        many += "<include URL=\"p.xml\"/>";
    }
    accessor.documents["top.xml"] = many + "</system>";
    accessor.documents["p.xml"] = "<include><p/></include>";
    CXMLPreprocessor loader(accessor);
    EXPECT_EQ(CodeOf(loader, "top.xml"), 2u);
    // Loading stops at the limit: no more than kMaxDocuments+1 fetches, counting the top document.
    EXPECT_LE(accessor.requests.size(), static_cast<std::size_t>(CXMLPreprocessor::kMaxDocuments) + 1);
}

TEST(XmlPreprocessorTest, AbsentAttributesReadEmpty) {
    pugi::xml_document document;
    document.load_string("<file name=\"a\"/>");
    EXPECT_EQ(getXmlAttribute(document.first_child(), "name"), "a");
    // getXmlAttribute returns an empty string for an attribute the node does not have.
    EXPECT_EQ(getXmlAttribute(document.first_child(), "size"), "");
}

}  // namespace
}  // namespace plyx
