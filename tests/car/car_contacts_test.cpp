/*
 * Checks the bookkeeping that makes several colliders of one car count as one visitor to another
 * collider. The tests feed hand-made contacts to enter, stay and exit, and read the results as
 * "act now" or "ignore". Counts are kept per kind and other id, so the first enter and the last
 * exit return true, and stay answers for one lead collider.
 */
#include "shared/car_contacts.h"

#include <gtest/gtest.h>

namespace axle {
namespace {

// Stand-ins for the car's own colliders: only their addresses matter.
const Collider* const kBody = reinterpret_cast<const Collider*>(0x10);
const Collider* const kWheel = reinterpret_cast<const Collider*>(0x20);

Contact touch(const Collider* self, std::uint32_t otherId) {
  Contact c;
  c.self = const_cast<Collider*>(self);
  c.otherId = otherId;
  return c;
}

TEST(CarContacts, TwoOfTheCarsCollidersOnOneGateActOnceAndLeaveOnce) {
  CarContacts contacts;
  const auto k = CarContacts::Kind::Trigger;
  EXPECT_TRUE(contacts.enter(k, touch(kBody, 7)));
  EXPECT_FALSE(contacts.enter(k, touch(kWheel, 7)));
  EXPECT_TRUE(contacts.stay(k, touch(kBody, 7)));
  EXPECT_FALSE(contacts.stay(k, touch(kWheel, 7)));
  // Two colliders are inside, so this exit takes the count from 2 to 1 and is not yet a leave.
  EXPECT_FALSE(contacts.exit(k, touch(kBody, 7)));
  // The lead left: the wheel still inside takes over the stays.
  EXPECT_TRUE(contacts.stay(k, touch(kWheel, 7)));
  EXPECT_TRUE(contacts.exit(k, touch(kWheel, 7)));
  EXPECT_EQ(contacts.touching(k, 7), 0);
  // A later visit counts as new.
  EXPECT_TRUE(contacts.enter(k, touch(kWheel, 7)));
}

TEST(CarContacts, KindsAndOtherCollidersAreCountedApart) {
  CarContacts contacts;
  EXPECT_TRUE(contacts.enter(CarContacts::Kind::Trigger, touch(kBody, 3)));
  EXPECT_TRUE(contacts.enter(CarContacts::Kind::Solid, touch(kBody, 3)));
  EXPECT_TRUE(contacts.enter(CarContacts::Kind::Trigger, touch(kBody, 4)));
  EXPECT_TRUE(contacts.exit(CarContacts::Kind::Solid, touch(kBody, 3)));
  // The Solid exit emptied Solid's count for id 3; Trigger's count for the same id stays at 1.
  EXPECT_EQ(contacts.touching(CarContacts::Kind::Trigger, 3), 1);
}

TEST(CarContacts, ExitOrStayWithoutAnEnterIsIgnored) {
  CarContacts contacts;
  EXPECT_FALSE(contacts.stay(CarContacts::Kind::Trigger, touch(kBody, 9)));
  EXPECT_FALSE(contacts.exit(CarContacts::Kind::Trigger, touch(kBody, 9)));
}

}  // namespace
}  // namespace axle
