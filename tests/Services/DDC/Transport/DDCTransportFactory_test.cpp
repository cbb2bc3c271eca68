/*
 * Checks how the transport is chosen and how it is built. An injected lookup first stands in for
 * the environment, then each choice is built and recognised by its dynamic type, and last the
 * factory without arguments is run against the real environment. That last test changes
 * process-wide state and has to put it back.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Services/DDC/Transport/ProcessIsolatedDDCTransport.h"
#include "Services/DDC/Transport/DDCTransport.h"
#include "Services/DDC/Transport/DDCTransportFactory.h"

namespace ulvo {
namespace {

TEST(DDCTransportFactory, RunsInProcessOnlyWhenExplicitlyAsked) {
    struct Case {
        std::optional<std::string> value;
        DDCTransportIsolation expected;
    };
    // Only the exact text "1" selects the in-process transport. " 1" and "10" would pass if the
    // value were trimmed or matched by prefix, "true" and "yes" if it were read as a general flag.
    const Case cases[] = {
        {std::nullopt, DDCTransportIsolation::helperProcess}, {"1", DDCTransportIsolation::inProcess},
        {"", DDCTransportIsolation::helperProcess},           {"0", DDCTransportIsolation::helperProcess},
        {"true", DDCTransportIsolation::helperProcess},       {"yes", DDCTransportIsolation::helperProcess},
        {" 1", DDCTransportIsolation::helperProcess},         {"10", DDCTransportIsolation::helperProcess},
    };
    for (const auto& c : cases) {
        std::vector<std::string> asked;
        const auto isolation = DDCTransportFactory::isolation([&](const char* name) {
            asked.emplace_back(name);
            return c.value;
        });
        EXPECT_EQ(isolation, c.expected) << c.value.value_or("(unset)");
        // Comparing the whole list shows that the variable is looked up once and that no other is
        // consulted.
        EXPECT_EQ(asked, std::vector<std::string>{"ULVO_DDC_IN_PROCESS"});
    }
}

TEST(DDCTransportFactory, BuildsTheTransportThatWasChosen) {
    const auto inProcess = DDCTransportFactory::production(DDCTransportIsolation::inProcess);
    EXPECT_NE(std::dynamic_pointer_cast<DDCTransport>(inProcess), nullptr);

    const auto isolated = std::dynamic_pointer_cast<ProcessIsolatedDDCTransport>(
        DDCTransportFactory::production(DDCTransportIsolation::helperProcess));
    ASSERT_NE(isolated, nullptr);
    // This very executable, with the 3 s limit.
    EXPECT_EQ(isolated->executablePath(), std::filesystem::path("/proc/self/exe"));
    EXPECT_EQ(isolated->operationTimeout(), std::chrono::nanoseconds(std::chrono::seconds(3)));
}

TEST(DDCTransportFactory, ReadsTheChoiceFromThisProcesssEnvironment) {
    const char* previous = std::getenv("ULVO_DDC_IN_PROCESS");
    // Copied at once, because setenv and unsetenv may invalidate the pointer that getenv returned.
    const std::optional<std::string> saved = previous ? std::optional<std::string>(previous) : std::nullopt;

    ::setenv("ULVO_DDC_IN_PROCESS", "1", 1);
    EXPECT_NE(std::dynamic_pointer_cast<DDCTransport>(DDCTransportFactory::production()), nullptr);
    ::unsetenv("ULVO_DDC_IN_PROCESS");
    EXPECT_NE(std::dynamic_pointer_cast<ProcessIsolatedDDCTransport>(DDCTransportFactory::production()), nullptr);

    // Needed only if there was a value; otherwise the unsetenv above already left things as they
    // were.
    if (saved) ::setenv("ULVO_DDC_IN_PROCESS", saved->c_str(), 1);
}

} // namespace
} // namespace ulvo
