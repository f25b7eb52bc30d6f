/*
 * Checks with GoogleTest how TXMLThing parses a text into a tree of named elements with attributes
 * and text, and how its searches walk that tree. Each test parses into a fresh root with Parse or
 * ParseText, then reads the result back through Name, Text, Child, Attribute and the Find,
 * FindNode, CountNodes and GetText lookups. The last test feeds malformed, truncated and very deep
 * input that only has to run without crashing.
 */
#include "TXMLThing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(TXMLThing, ReadsElementsAttributesAndText) {
    TXMLThing root;
    // The declaration "<?xml version=\"1.0\"?>" is 21 characters long, which is why the checks at
    // the end look from offset 21.
    std::string text = "<?xml version=\"1.0\"?><R><A x=\"1\">5</A><B/>t</R>";
    ASSERT_TRUE(root.Parse(text));
    EXPECT_EQ(root.Name(), "R");
    EXPECT_EQ(root.Text(), "t");
    ASSERT_EQ(root.ChildCount(), 2u);
    EXPECT_EQ(root.Child(0).Name(), "A");
    EXPECT_EQ(root.Child(0).Text(), "5");
    EXPECT_EQ(root.Child(0).Attribute("x"), "1");
    // Attribute lookup ignores case, while the stored attribute names come back upper-cased, as
    // element names do.
    EXPECT_EQ(root.Child(0).AttributeNames(), std::vector<std::string>{"X"});
    EXPECT_EQ(root.Child(1).Name(), "B");
    EXPECT_EQ(root.Child(1).Text(), "");
    EXPECT_EQ(root.Child(1).Index(), 1);
    // Parent points back at this very root object.
    EXPECT_EQ(root.Child(1).Parent(), &root);
    // Keep text: the caller's text comes back as it was after the clean-up (declaration blanked).
    EXPECT_EQ(text.substr(21), "<R><A x=\"1\">5</A><B/>t</R>");
    EXPECT_EQ(text.find_first_not_of(' '), 21u);
}

TEST(TXMLThing, QuirksTheReplyReadersRelyOn) {
    struct Case {
        std::string xml;
        std::string path;  // element to read, found by deep search
        std::string text;
    };
    // Each row gives an input, the element searched for (matched regardless of case) and its
    // expected text. Only lt and gt are decoded, even in upper case and without the semicolon.
    // Comments are skipped. In the nested A row, the outer A is found first and has no text of its
    // own.
    const std::vector<Case> cases = {
        {"<R>1 &lt; 2 &GT 0</R>", "R", "1 < 2 > 0"},
        {"<A><A>x</A></A>", "A", ""},
        {"<r><session-id>S1</session-id></r>", "SESSION-ID", "S1"},
        {"<r>\r\n<v>a\r\nb</v></r>", "V", "ab"},  // CR LF pairs go
        {"<r><v> padded </v></r>", "V", " padded "},  // only the root's own text is trimmed
        {"<r><v>a<5</v></r>", "V", "a 5"},            // a "<" that opens no tag becomes a blank
        {"<r><v>x->5</v></r>", "V", "x- 5"},
        {"<r><!-- note --><v>1</v></r>", "V", "1"},
        {"<r><v>&amp;&#65;</v></r>", "V", "&amp;&#65;"},  // no other entities
    };
    for (const Case& c : cases) {
        TXMLThing root;
        ASSERT_TRUE(root.ParseText(c.xml)) << c.xml;
        const TXMLThing* found = root.Find(c.path);
        ASSERT_NE(found, nullptr) << c.xml;
        EXPECT_EQ(found->Text(), c.text) << c.xml;
    }
}

TEST(TXMLThing, NestedElementsOfTheSameName) {
    TXMLThing root;
    ASSERT_TRUE(root.ParseText("<A><A>x</A><A><A>y</A></A>z</A>"));
    ASSERT_EQ(root.ChildCount(), 2u);
    EXPECT_EQ(root.Child(0).Text(), "x");
    ASSERT_EQ(root.Child(1).ChildCount(), 1u);
    EXPECT_EQ(root.Child(1).Child(0).Text(), "y");
    EXPECT_EQ(root.Text(), "z");
    EXPECT_EQ(root.CountNodes("a", true), 3);  // the node itself is not counted
    EXPECT_EQ(root.CountNodes("a", false), 2);
}

TEST(TXMLThing, LastAttributeOfSelfClosingTagKeepsQuoteAndSlash) {
    TXMLThing root;
    ASSERT_TRUE(root.ParseText("<R><B x=\"1\"/></R>"));
    ASSERT_EQ(root.ChildCount(), 1u);
    EXPECT_EQ(root.Child(0).Name(), "B");
    EXPECT_EQ(root.Child(0).Attribute("X"), "1\"/");
}

TEST(TXMLThing, LookupsCountInDocumentOrder) {
    TXMLThing root;
    ASSERT_TRUE(root.ParseText(
        "<drvk><accounts><account><account-id>1</account-id></account><account><account-id>2</account-id>"
        "</account><other><account><account-id>3</account-id></account></other></accounts></drvk>"));
    TXMLThing* accounts = root.Find("accounts");
    ASSERT_NE(accounts, nullptr);
    EXPECT_EQ(accounts->CountNodes("account", false), 2);
    EXPECT_EQ(accounts->CountNodes("account", true), 3);
    // FindNode takes its index as a variable, so each pass hands it a fresh copy of i. Matches
    // count in document order, so the account nested under "other" is the third.
    for (int i = 0; i < 3; ++i) {
        int index = i;
        TXMLThing* account = accounts->FindNode("account", index, true);
        ASSERT_NE(account, nullptr);
        EXPECT_EQ(account->GetText("account-id"), std::to_string(i + 1));
    }
    int index = 3;
    EXPECT_EQ(accounts->FindNode("account", index, true), nullptr);
    // With deep set to false, Find looks among direct children only, so index 2 misses the nested
    // third account.
    EXPECT_EQ(accounts->Find("account", 1, false)->GetText("account-id"), "2");
    EXPECT_EQ(accounts->Find("account", 2, false), nullptr);
    EXPECT_EQ(root.GetText("missing"), "");
    EXPECT_EQ(root.Find("drvk"), &root);  // the deep search tests the node itself first
}

TEST(TXMLThing, WithoutKeepTextTheElementIsCutOut) {
    TXMLThing node;
    std::string text = "<a>1</a><b>2</b>rest";
    // With keep text off, Parse removes the parsed element from the caller's string, so repeated
    // calls walk a row of sibling elements. Once no element is left it answers false and leaves
    // the name empty.
    ASSERT_TRUE(node.Parse(text, false));
    EXPECT_EQ(node.Name(), "A");
    EXPECT_EQ(text, "<b>2</b>rest");
    ASSERT_TRUE(node.Parse(text, false));
    EXPECT_EQ(node.Text(), "2");
    EXPECT_EQ(text, "rest");
    EXPECT_FALSE(node.Parse(text, false));
    EXPECT_EQ(node.Name(), "");
}

TEST(TXMLThing, HostileAndTruncatedInputStaysInBounds) {
    std::string deep;
    for (int i = 0; i < 5000; ++i) {
        deep += "<a>";
    }
    std::string manyWords = "<r";
    for (int i = 0; i < 200; ++i) {
        manyWords += " k" + std::to_string(i) + "=v";
    }
    manyWords += ">x</r>";
    const std::vector<std::string> inputs = {
        "",
        "<",
        "<>",
        "<a",
        "<a>",
        "</a>",
        "<a></b>",
        "<a><b></a>",
        "<a x=\"unterminated>text",
        "<a>text</a",
        "<A><A>",
        "<a><a></a>",
        "?>",
        "<?xml",
        "<!",
        "<a/>",
        "</>",
        "<a b c d>",
        "<a>&lt",
        "<//>",
        std::string("<a>\0\xFF</a>", 9),
        deep,
        manyWords,
    };
    // No result is checked here: each input only has to be parsed and searched without crashing.
    for (const std::string& input : inputs) {
        TXMLThing root;
        std::string text = input;
        root.Parse(text);
        root.CountNodes("a", true);
        root.GetText("a");
        int index = 2;
        root.FindNode("a", index, true);
    }
    TXMLThing root;
    ASSERT_TRUE(root.ParseText(manyWords));
    // Of the 200 attributes only kMaxTagWords - 1 are kept, and the text after the long tag is
    // still read.
    EXPECT_EQ(root.AttributeNames().size(), static_cast<std::size_t>(TXMLThing::kMaxTagWords - 1));
    EXPECT_EQ(root.Text(), "x");
}

}  // namespace
