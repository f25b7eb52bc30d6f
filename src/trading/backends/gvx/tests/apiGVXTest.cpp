#include <gtest/gtest.h>

#include "foundation/RegisteredMessages.h"
#include "trading/backends/gvx/tests/GvxFixture.h"

namespace {

using gvx_test::GvxFixture;
using TRAPI::GVX::apiGVX;

TEST_F(GvxFixture, LogsInToTheSimulatedBroker) {
    EXPECT_EQ(LogIn(), apiGVX::kLoginOk);
    EXPECT_EQ(Api().GetBrokerConnectionStatus(), apiGVX::kConnected);
}

}  // namespace
