/*
 * Checks the current-context record. Releasing clears it and may be repeated. When a second
 * context is made current, the first is marked unbound, and it draws into its own buffer once made
 * current again.
 */
#include "gl/RenderContext.h"

#include <gtest/gtest.h>

#include "gl/tests/OsMesaContext.h"

namespace GL {
namespace {

using testing::OsMesaContext;

void RedSquare() {
    glColor3ub(255, 0, 0);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glRecti(10, 10, 50, 50);
}

TEST(RenderContextTest, ReleasingClearsTheCurrentContext) {
    OsMesaContext context;
    EXPECT_EQ(CurrentContext(), &context);
    EXPECT_TRUE(context.IsCurrent());
    ReleaseCurrentContext();
    EXPECT_EQ(CurrentContext(), nullptr);
    EXPECT_FALSE(context.IsCurrent());
    // A second release with nothing current leaves the record empty.
    ReleaseCurrentContext();
    EXPECT_EQ(CurrentContext(), nullptr);
}

TEST(RenderContextTest, AContextMadeCurrentAgainDrawsIntoItsOwnBuffer) {
    OsMesaContext first;
    OsMesaContext second;  // made current last
    EXPECT_FALSE(first.IsCurrent()) << "binding the second unbound the first";
    first.MakeCurrent();
    RedSquare();
    EXPECT_EQ(first.Pixel(30, 30), 0x0000FFu);
    second.MakeCurrent();
    // The second buffer stays black, so the red square went only to the first.
    EXPECT_EQ(second.Pixel(30, 30), 0x000000u);
}

}  // namespace
}  // namespace GL
