/*
 * Tests the ProgramObjects registry, which holds one object per type. Emplace builds an object in
 * place and throws if that type is already present. Find returns null for an absent type, and Get
 * throws logic_error. Objects are destroyed last-built first, and Clear empties the registry so it
 * can be refilled. Instance hands back one shared registry.
 */
#include "foundation/ProgramObjects.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using foundation::ProgramObjects;

// Objects that note their end and what they could still reach then.
struct Log {
    std::vector<std::string> lines;
};

// The number makes each instantiation a distinct type, so the type-keyed registry can hold three
// of them at once.
template <int N>
struct Object {
    Object(ProgramObjects& objects, Log& log) : objects(objects), log(log) {}
    // Each destructor asks the registry which objects it can still reach, so the log records both
    // the teardown order and what stays registered meanwhile.
    ~Object() {
        log.lines.push_back("end " + std::to_string(N) + (objects.Find<Object<1>>() ? " sees 1" : "") +
                            (objects.Find<Object<2>>() ? " sees 2" : ""));
    }
    ProgramObjects& objects;
    Log& log;
};

TEST(ProgramObjects, DestroysLastBuiltFirstWhileEarlierObjectsLive) {
    Log log;
    {
        ProgramObjects objects;
        objects.Emplace<Object<1>>(objects, log);
        objects.Emplace<Object<2>>(objects, log);
        objects.Emplace<Object<3>>(objects, log);
    }
    // Object 3 still finds 1 and 2. Object 1 does not find itself, so an entry is no longer
    // findable once its own destructor runs.
    const std::vector<std::string> expected{"end 3 sees 1 sees 2", "end 2 sees 1", "end 1"};
    EXPECT_EQ(log.lines, expected);
}

TEST(ProgramObjects, FindsObjectsByTypeAndRefusesWiringFaults) {
    ProgramObjects objects;
    std::string& text = objects.Emplace<std::string>("kept");
    EXPECT_EQ(&objects.Get<std::string>(), &text);
    EXPECT_EQ(objects.Find<int>(), nullptr);
    EXPECT_THROW(objects.Get<int>(), std::logic_error);
    // The refused second Emplace must leave the first string in place, as the next check confirms.
    EXPECT_THROW(objects.Emplace<std::string>("again"), std::logic_error);
    EXPECT_EQ(objects.Get<std::string>(), "kept");

    // Clear removes the entry for the type, so a new object of that type can be emplaced
    // afterwards.
    objects.Clear();
    EXPECT_EQ(objects.Find<std::string>(), nullptr);
    objects.Emplace<std::string>("after clearing");
    EXPECT_EQ(objects.Get<std::string>(), "after clearing");
}

TEST(ProgramObjects, ConstructorMayUseEarlierObjects) {
    ProgramObjects objects;
    objects.Emplace<int>(7);
    struct Reader {
        // This constructor runs inside Emplace and calls Get, so an object registered earlier must
        // be reachable while a later one is being built.
        explicit Reader(ProgramObjects& objects) : seen(objects.Get<int>()) {}
        int seen;
    };
    EXPECT_EQ(objects.Emplace<Reader>(objects).seen, 7);
    EXPECT_EQ(&ProgramObjects::Instance(), &ProgramObjects::Instance());
}

}  // namespace
