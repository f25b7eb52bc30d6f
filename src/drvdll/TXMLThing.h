#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

// The small tree reader the broker's XML replies are read with. Its rules are
// narrow on purpose and the reply readers rely on them: names upper-cased,
// only the &lt; and &gt; entities, attributes split at blanks, an element's
// text is what remains of its content once its children were cut out.
// Every position it reads is checked against the text, nesting is bounded,
// and a tag keeps at most kMaxTagWords words. The lock of the node a call is
// made on covers its whole subtree: children are never shared, so they are
// not locked one inside the other.
class TXMLThing {
public:
    // Tag words beyond this are ignored.
    static constexpr int kMaxTagWords = 51;
    // Elements nested deeper than this keep their inner markup as text.
    static constexpr int kMaxDepth = 256;

    explicit TXMLThing(bool upperCaseNames = true);
    TXMLThing(const TXMLThing&) = delete;
    TXMLThing& operator=(const TXMLThing&) = delete;
    ~TXMLThing();

    // Fills this node from the first element of `text`. Without `keepText` the
    // element is cut out of `text`; with it, `text` is given back as it was
    // after the first clean-up step. True when an element was found.
    bool Parse(std::string& text, bool keepText = true, bool trimText = true, bool keepLineBreaks = false);
    // Convenience for a whole reply.
    bool ParseText(std::string_view text);
    void Clear();

    // Recursive: this node first, then its children in document order, and
    // `index` counts down the matches passed. Not recursive: the index-th
    // direct child of that name.
    TXMLThing* FindNode(std::string_view name, int& index, bool recursive);
    TXMLThing* Find(std::string_view name, int index = 0, bool recursive = true);
    // Text of the first match; empty when there is none.
    std::string GetText(std::string_view name, bool recursive = true);
    // Direct children of that name, and with `recursive` theirs too (this node not counted).
    int CountNodes(std::string_view name, bool recursive);

    const std::string& Name() const { return m_name; }
    const std::string& Text() const { return m_text; }
    TXMLThing* Parent() const { return m_parent; }
    int Index() const { return m_index; }
    std::size_t ChildCount() const { return m_children.size(); }
    TXMLThing& Child(std::size_t i) const { return *m_children.at(i); }
    const std::vector<std::string>& AttributeNames() const { return m_attributeNames; }
    // Value of the attribute of that name (compared upper-cased); empty when absent.
    std::string Attribute(std::string_view name) const;

private:
    bool ParseAt(std::string& text, bool keepText, bool trimText, bool keepLineBreaks, int depth);
    TXMLThing* FindNodeUnlocked(const std::string& upperName, int& index, bool recursive);
    int CountNodesUnlocked(const std::string& upperName, bool recursive) const;
    void ClearUnlocked();

    TXMLThing* m_parent = nullptr;
    int m_index = 0;
    std::recursive_mutex m_lock;
    const bool m_upperCaseNames;
    std::string m_name;
    std::vector<std::string> m_attributeNames;
    std::vector<std::string> m_attributeValues;
    std::string m_text;
    std::vector<std::unique_ptr<TXMLThing>> m_children;
};

