/*
 * Drives display lists against an off-screen Mesa context. Compiling records without drawing, and
 * a released list stays registered until ReleaseOrphans runs with a context current. A context
 * that goes takes its lists and the chart's references with it. An invalidated layer recompiles
 * into the list it already has.
 */
#include "gl/DisplayList.h"

#include <gtest/gtest.h>

#include "gl/ChartLayerCaches.h"
#include "gl/tests/OsMesaContext.h"

namespace GL {
namespace {

using testing::OsMesaContext;

constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kRed = 0x0000FF;

void RedQuad() {
    glColor3ub(255, 0, 0);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glBegin(GL_QUADS);
    glVertex2i(10, 10);
    glVertex2i(50, 10);
    glVertex2i(50, 50);
    glVertex2i(10, 50);
    glEnd();
}

// Counts the registry entries that hold this exact list.
std::size_t Registered(const DisplayList* list) {
    std::size_t count = 0;
    for (const auto& entry : DisplayList::Registry()) {
        count += entry.get() == list ? 1 : 0;
    }
    return count;
}

TEST(DisplayListTest, CompilingShowsNothingAndCallingDraws) {
    OsMesaContext context;
    const auto list = DisplayList::Create();
    ASSERT_TRUE(list->Live());
    {
        ListCompileScope compile(*list);
        RedQuad();
    }
    // Compilation must not draw: the pixel stays black until Call.
    EXPECT_EQ(context.Pixel(30, 30), kBlack);
    list->Call();
    EXPECT_EQ(context.Pixel(30, 30), kRed);
    EXPECT_EQ(context.Pixel(60, 30), kBlack);
}

TEST(DisplayListTest, ListsLeaveOnlyWhenOrphanedAndTheirContextIsCurrent) {
    OsMesaContext context;
    auto list = DisplayList::Create();
    const DisplayList* raw = list.get();
    const GLuint id = list->Id();
    {
        ListCompileScope compile(*list);
        RedQuad();
    }
    const auto kept = DisplayList::Create();

    list.reset();
    EXPECT_EQ(Registered(raw), 1u) << "the registry keeps a released list until the next sweep";

    // Releasing first shows that the sweep does nothing without a current context, and the list id
    // stays valid.
    ReleaseCurrentContext();
    DisplayList::ReleaseOrphans();
    context.MakeCurrent();
    EXPECT_EQ(Registered(raw), 1u) << "no sweep without a current context";
    EXPECT_TRUE(glIsList(id));

    // With the context current again, the sweep deletes only the orphaned list; kept still has an
    // owner.
    DisplayList::ReleaseOrphans();
    EXPECT_EQ(Registered(raw), 0u);
    EXPECT_FALSE(glIsList(id));
    EXPECT_EQ(Registered(kept.get()), 1u);
    EXPECT_TRUE(glIsList(kept->Id()));
}

TEST(DisplayListTest, ListsOfAContextThatWentAreNeitherCalledNorDeletedLater) {
    ChartLayerCaches caches;
    std::shared_ptr<DisplayList> dead;
    {
        OsMesaContext first;
        dead = DisplayList::Create();
        caches.SetGLList_MA(dead);
        caches.ValidateGLList_MA();
    }
    // Once the first context is destroyed, the list is no longer live or registered, and the chart
    // holds no pointer to it.
    EXPECT_FALSE(dead->Live());
    EXPECT_EQ(Registered(dead.get()), 0u);
    EXPECT_EQ(caches.GetGLList_MA(), nullptr) << "the drawer makes a new list in the new context";

    OsMesaContext second;
    const auto fresh = DisplayList::Create();
    {
        ListCompileScope compile(*fresh);
        RedQuad();
    }
    // Dropping the last reference to the dead list and sweeping must not delete the new context's
    // list, even if the ids coincide.
    dead.reset();
    caches.SetGLList_MA(nullptr);
    DisplayList::ReleaseOrphans();
    ASSERT_TRUE(glIsList(fresh->Id())) << "a list id of the new context survives the old list";
    fresh->Call();
    EXPECT_EQ(second.Pixel(30, 30), kRed);
}

TEST(DisplayListTest, RecompilingAnInvalidatedLayerReusesItsList) {
    OsMesaContext context;
    ChartLayerCaches caches;
    // This follows the drawer's pattern: make and store a list only when none exists, recompile
    // when invalid or missing, then call it.
    const auto drawPriceBars = [&caches] {
        auto list = caches.GetGLList_PriceBars();
        if (!caches.IsGLListValid_PriceBars() || !list) {
            if (!list) {
                list = DisplayList::Create();
                caches.SetGLList_PriceBars(list);
            }
            ListCompileScope compile(*list);
            RedQuad();
            caches.ValidateGLList_PriceBars();
        }
        list->Call();
        return list->Id();
    };
    const GLuint first = drawPriceBars();
    const std::size_t registered = DisplayList::Registry().size();
    // After invalidation the same id is reused and the registry does not grow.
    caches.InvalidateAllLists();
    EXPECT_EQ(drawPriceBars(), first);
    EXPECT_EQ(DisplayList::Registry().size(), registered);
    EXPECT_EQ(context.Pixel(30, 30), kRed);
}

}  // namespace
}  // namespace GL
