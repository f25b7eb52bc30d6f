#include <gtest/gtest.h>

#include "foundation/RegisteredMessages.h"
#include "trading/backends/drv/tests/DravikFixture.h"

namespace drv_test {
namespace {

using TRAPI::DRV::Dravik;
using TRAPI::DRV::FindDravikByHandle;

using DravikTest = DravikFixture;

TEST_F(DravikTest, ConstructionOpensARegisteredSession) {
    Dravik& api = Api();
    EXPECT_GT(api.GetSessionHandle(), 0);
    EXPECT_GE(api.GetSubscriberId(), 0);
    EXPECT_EQ(FindDravikByHandle(api.GetSessionHandle()), &api);
    EXPECT_EQ(api.GetSettingsPrefix(), "DRV_");
    EXPECT_EQ(api.GetAcctTableCount(), Dravik::kTableCount);
    EXPECT_EQ(api.GetConnectionState(), Dravik::kStateConnected);
}

}  // namespace
}  // namespace drv_test
