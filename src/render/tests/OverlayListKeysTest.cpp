/*
 * Checks that an OpenGL display list remembers the key it was last built for, and that
 * SettingsFingerprint tells apart settings that differ in any added value. IsOverlayListBuiltFor
 * compares a key with the one stored on that list by its last RecordOverlayListKey call.
 */
#include <memory>

#include <gtest/gtest.h>

#include "gl/DisplayList.h"
#include "render/OverlayListKeys.h"

namespace {

// The keys differ only in lastBar, so a shift of a single bar has to be told apart on its own.
render::OverlayListKey Key(int lastBar) {
    render::OverlayListKey key;
    key.barCount = 100;
    key.lastBar = lastBar;
    key.settings = 7;
    key.timeFrameMode = 5;
    key.timeFrameMinutes = 1440;
    return key;
}

TEST(OverlayListKeys, AListMatchesOnlyTheKeyItWasLastBuiltFor) {
    // Without a context the lists are dead, but they still own their key.
    const std::shared_ptr<GL::DisplayList> list = GL::DisplayList::Create();
    EXPECT_FALSE(render::IsOverlayListBuiltFor(list, Key(99)));
    render::RecordOverlayListKey(list, Key(99));
    EXPECT_TRUE(render::IsOverlayListBuiltFor(list, Key(99)));
    EXPECT_FALSE(render::IsOverlayListBuiltFor(list, Key(98)));
    render::OverlayListKey other = Key(99);
    other.logScale = true;
    EXPECT_FALSE(render::IsOverlayListBuiltFor(list, other));
    // Recording again makes the new key match.
    render::RecordOverlayListKey(list, Key(98));
    EXPECT_TRUE(render::IsOverlayListBuiltFor(list, Key(98)));
    // A null list matches no key, and neither does a fresh list with no key recorded.
    EXPECT_FALSE(render::IsOverlayListBuiltFor(nullptr, Key(98)));
    const std::shared_ptr<GL::DisplayList> second = GL::DisplayList::Create();
    EXPECT_FALSE(render::IsOverlayListBuiltFor(second, Key(98)));
}

TEST(OverlayListKeys, FingerprintsTellSettingsApart) {
    render::SettingsFingerprint a;
    render::SettingsFingerprint b;
    a.Add(LOGPEN{0, {1, 1}, 0x0000FF});
    b.Add(LOGPEN{0, {1, 1}, 0x0000FE});
    EXPECT_NE(a.Value(), b.Value());
    render::SettingsFingerprint c;
    c.Add(LOGPEN{0, {1, 1}, 0x0000FF});
    EXPECT_EQ(a.Value(), c.Value());
    // Equal sequences of added values give equal fingerprints, while a one-unit difference in a
    // colour or an int changes the value.
    a.Add(5);
    c.Add(6);
    EXPECT_NE(a.Value(), c.Value());
}

}  // namespace
