#include "platform/SecretStore.h"

#include <gtest/gtest.h>

#include "platform/LibSecretStore.h"
#include "platform/MemorySecretStore.h"
#include "testing/TestEnvironment.h"

namespace {

TEST(SecretStore, MemoryStoreKeepsSecretsPerServiceAndAccount) {
    plat::MemorySecretStore store;
    ASSERT_TRUE(store.Store("broker", "alice", "s3cret"));
    ASSERT_TRUE(store.Store("brokera", "lice", "other"));  // keys are not run together
    EXPECT_EQ(store.Lookup("broker", "alice"), "s3cret");
    EXPECT_EQ(store.Lookup("brokera", "lice"), "other");
    EXPECT_EQ(store.Lookup("broker", "bob"), std::nullopt);

    ASSERT_TRUE(store.Store("broker", "alice", "changed"));
    EXPECT_EQ(store.Lookup("broker", "alice"), "changed");
    EXPECT_TRUE(store.Remove("broker", "alice"));
    EXPECT_EQ(store.Lookup("broker", "alice"), std::nullopt);
    EXPECT_TRUE(store.Remove("broker", "alice"));  // nothing there is fine

    EXPECT_FALSE(store.Store("broker", "alice", std::string("a\0b", 3)));
    EXPECT_FALSE(store.Store(std::string("x\0", 2), "alice", "s"));
}

TEST(SecretStore, UnavailableStoresFailQuietly) {
    testing_support::TestEnvironment environment;  // its runtime folder holds no bus socket
    environment.Set("DBUS_SESSION_BUS_ADDRESS", "");
    plat::LibSecretStore desktop;
    EXPECT_FALSE(plat::LibSecretStore::SessionBusKnown());

    plat::MemorySecretStore memory;
    ASSERT_TRUE(memory.Store("broker", "alice", "s3cret"));
    memory.SetAvailable(false);

    for (plat::SecretStore* store :
         {static_cast<plat::SecretStore*>(&desktop), static_cast<plat::SecretStore*>(&memory)}) {
        EXPECT_FALSE(store->Store("broker", "alice", "s3cret"));
        EXPECT_EQ(store->Lookup("broker", "alice"), std::nullopt);
        EXPECT_FALSE(store->Remove("broker", "alice"));
    }
}

TEST(SecretStore, DeadSessionBusFailsFast) {
    testing_support::TestEnvironment environment;
    environment.Set("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (environment.Root() / "no-bus").string());
    plat::LibSecretStore store;
    EXPECT_FALSE(store.Store("broker", "alice", "s3cret"));
    EXPECT_EQ(store.Lookup("broker", "alice"), std::nullopt);
    EXPECT_FALSE(store.Remove("broker", "alice"));
}

}  // namespace
