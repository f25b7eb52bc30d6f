/*
 * Checks that a QtServices object, while it lives, binds a Qt implementation to each platform
 * service, and that destroying it restores the bindings it found. ScopedServices installs fakes
 * first, so the restore can be compared against known objects.
 */
#include "platform/gui/QtServices.h"

#include <gtest/gtest.h>

#include "testing/ScopedServices.h"

namespace {

TEST(QtServices, BindsTheQtServicesAndPutsThePreviousOnesBack) {
    testing_support::ScopedServices fakes;
    {
        plat::QtServices services;
        EXPECT_NE(dynamic_cast<plat::QtPrompter*>(&plat::Services::GetPrompter()), nullptr);
        EXPECT_NE(dynamic_cast<plat::QtFileChooser*>(&plat::Services::GetFileChooser()), nullptr);
        EXPECT_NE(dynamic_cast<plat::QtUrlOpener*>(&plat::Services::GetUrlOpener()), nullptr);
        EXPECT_NE(dynamic_cast<plat::QtSoundPlayer*>(&plat::Services::GetSoundPlayer()), nullptr);
        EXPECT_NE(dynamic_cast<plat::QtClipboard*>(&plat::Services::GetClipboard()), nullptr);
        EXPECT_NE(dynamic_cast<plat::QtTextMetrics*>(&plat::Services::GetTextMetrics()), nullptr);
        // The dispatcher must see the test's own thread as its GUI thread.
        EXPECT_TRUE(services.GuiDispatcher().IsCurrentThread());
    }
    // This runs after the inner scope has destroyed QtServices.
    EXPECT_EQ(&plat::Services::GetPrompter(), &fakes.Prompter());
    EXPECT_EQ(&plat::Services::GetTextMetrics(), &fakes.TextMetrics());
}

}  // namespace
