/*
 * Checks the named colour table that is built from two caller-supplied colours. Fixed entries must
 * keep their index, spelling and value, and the last two entries must take the constructor's
 * colours. Names must be unique and free of blanks. Lookup by colour must return the lowest
 * matching index, and an index outside the table must throw.
 */
#include "foundation/NamedColours.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

namespace {

// Two different values, so each supplied entry can be told apart from the other; the lookup test
// also expects kButtonText to be found first at 143, so it must match no fixed entry.
constexpr COLORREF kButtonFace = RGB(240, 240, 240);
constexpr COLORREF kButtonText = RGB(1, 2, 3);

TEST(NamedColorTable, EntriesKeepTheirPlacesSpellingsAndValues) {
    const NamedColorTable table(kButtonFace, kButtonText);
    struct Case {
        int index;
        const char* name;
        COLORREF color;
    };
    // Samples reach from the first fixed entry to the two supplied ones at 142 and 143; Fuchsia
    // (45) and Magenta (80) share one value, which the lookup test relies on.
    const Case cases[] = {
        {0, "AliceBlue", RGB(0xF0, 0xF8, 0xFF)},     {19, "Cyan", RGB(0x00, 0xFF, 0xFF)},
        {28, "Darkorange", RGB(0xFF, 0x8C, 0x00)},   {45, "Fuchsia", RGB(0xFF, 0x00, 0xFF)},
        {67, "LightGrey", RGB(0xD3, 0xD3, 0xD3)},    {80, "Magenta", RGB(0xFF, 0x00, 0xFF)},
        {85, "MediumPurple", RGB(0x93, 0x70, 0xD8)}, {106, "PaleVioletRed", RGB(0xD8, 0x70, 0x93)},
        {141, "YellowGreen", RGB(0x9A, 0xCD, 0x32)}, {142, "Windows3Dface", kButtonFace},
        {143, "Windows3DfaceText", kButtonText},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(table.At(c.index).name, c.name) << c.index;
        EXPECT_EQ(table.At(c.index).color, c.color) << c.name;
    }
}

TEST(NamedColorTable, NamesAreUniqueAndWithoutBlanks) {
    const NamedColorTable table(kButtonFace, kButtonText);
    std::set<std::string> names;
    for (const NamedColor& entry : table.Entries()) {
        EXPECT_EQ(entry.name.find(' '), std::string::npos) << entry.name;
        EXPECT_FALSE(entry.name.empty());
        names.insert(entry.name);
    }
    // The set drops duplicate names, so its size equals kCount only if every entry's name is
    // distinct.
    EXPECT_EQ(names.size(), static_cast<size_t>(NamedColorTable::kCount));
    EXPECT_EQ(names.count("Aqua"), 0u);
}

TEST(NamedColorTable, LookupByColourFindsTheFirstEntry) {
    const NamedColorTable table(kButtonFace, kButtonText);
    EXPECT_EQ(table.IndexOfColor(RGB(0xFF, 0x00, 0xFF)), 45);  // Fuchsia, not Magenta
    EXPECT_EQ(table.IndexOfColor(kButtonText), 143);
    // A colour held by no entry gives -1 rather than an exception.
    EXPECT_EQ(table.IndexOfColor(RGB(7, 7, 7)), -1);
}

TEST(NamedColorTable, IndexOutsideTheTableThrows) {
    const NamedColorTable table(kButtonFace, kButtonText);
    EXPECT_THROW(table.At(-1), std::out_of_range);
    // kCount is one past the last valid index, so both ends just outside [0, kCount) must throw.
    EXPECT_THROW(table.At(NamedColorTable::kCount), std::out_of_range);
}

}  // namespace
