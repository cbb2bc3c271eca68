/*
 * Publishes feedback records and checks which of them reach a fake presenter through the
 * coordinator. The coordinator subscribes when it is constructed, forwards records as they are
 * published, and stops when it is destroyed. The published value and the presenter are created
 * first and outlive it, so the tests can still publish and inspect afterwards.
 */
#include "Services/HUD/BrightnessHUDCoordinator.h"

#include <memory>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "Support/Fakes/FakeBrightnessHUDPresenter.h"

namespace ulvo {
namespace {

// The percent must not be null, because it is converted to a std::string.
BrightnessHotKeyFeedback feedback(const char* percent) {
    BrightnessHotKeyFeedback record;
    record.id = UUID::random();
    record.percentText = percent;
    return record;
}

TEST(BrightnessHUDCoordinatorTest, PresentsEveryRecordInOrderAndSkipsEmptyValues) {
    Published<std::optional<BrightnessHotKeyFeedback>> published;
    auto presenter = std::make_shared<test::FakeBrightnessHUDPresenter>();
    const auto a = feedback("10%");
    const auto b = feedback("20%");

    BrightnessHUDCoordinator coordinator(published, presenter);
    EXPECT_TRUE(presenter->presented.empty()); // the empty initial value shows nothing

    published = a;
    published = std::nullopt;
    published = b;
    published = b; // the same record again is shown again
    EXPECT_EQ(presenter->presented, (std::vector<BrightnessHotKeyFeedback>{a, b, b}));
}

TEST(BrightnessHUDCoordinatorTest, RecordAlreadyPublishedIsShownOnSubscription) {
    const auto a = feedback("10%");
    // The record is set before the coordinator exists, so it can reach the presenter only through
    // the delivery of the current value on subscription.
    Published<std::optional<BrightnessHotKeyFeedback>> published(a);
    auto presenter = std::make_shared<test::FakeBrightnessHUDPresenter>();
    BrightnessHUDCoordinator coordinator(published, presenter);
    EXPECT_EQ(presenter->presented, (std::vector<BrightnessHotKeyFeedback>{a}));
}

TEST(BrightnessHUDCoordinatorTest, StopsWhenReleased) {
    Published<std::optional<BrightnessHotKeyFeedback>> published;
    auto presenter = std::make_shared<test::FakeBrightnessHUDPresenter>();
    {
        BrightnessHUDCoordinator coordinator(published, presenter);
        published = feedback("10%");
    }
    // The coordinator went out of scope above while the published value lives on, so this record
    // finds no subscriber and the count stays at 1.
    published = feedback("20%");
    EXPECT_EQ(presenter->presented.size(), 1U);
}

} // namespace
} // namespace ulvo
