// Held keys repeat on the backend's timers: checked on the headless backend's
// virtual clock, so the times are exact.
#include "platform/ui/headless/HeadlessBackend.h"
#include "platform/ui/wayland/KeyRepeater.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace platform::wayland {
namespace {

using namespace std::chrono_literals;

constexpr uint32_t kDown = 108;
constexpr uint32_t kUp = 103;

class KeyRepeaterTest : public ::testing::Test {
protected:
    void SetUp() override { backend = &headless::HeadlessBackend::Install(); }
    void TearDown() override { Backend::Install(nullptr); }

    headless::HeadlessBackend* backend = nullptr;
    std::vector<uint32_t> repeats;
    KeyRepeater repeater{[this](uint32_t key) { repeats.push_back(key); }};
};

TEST_F(KeyRepeaterTest, AHeldKeyRepeatsAfterTheDelayAtTheRate) {
    repeater.SetRate(25, 400);
    repeater.Press(kDown, true);
    backend->Advance(399ms);
    EXPECT_TRUE(repeats.empty());
    backend->Advance(1ms);
    EXPECT_EQ(repeats.size(), 1u);
    backend->Advance(3 * 40ms);
    EXPECT_EQ(repeats, std::vector<uint32_t>(4, kDown));
    repeater.Release(kDown);
    backend->Advance(1s);
    EXPECT_EQ(repeats.size(), 4u);
}

// Each case holds the key for two seconds after what it does; none repeats.
TEST_F(KeyRepeaterTest, NothingRepeatsWhereTheKeyMayNotOrIsNoLongerHeld) {
    struct Case {
        const char* what;
        int32_t rate;
        bool keyRepeats;
        std::function<void(KeyRepeater&)> then;
    };
    const Case cases[] = {
        {"rate 0 turns repeat off", 0, true, [](KeyRepeater&) {}},
        {"the keymap says the key does not repeat", 25, false, [](KeyRepeater&) {}},
        {"released", 25, true, [](KeyRepeater& r) { r.Release(kDown); }},
        {"focus lost", 25, true, [](KeyRepeater& r) { r.Stop(); }},
        {"rate set to 0 while held", 25, true, [](KeyRepeater& r) { r.SetRate(0, 600); }},
        {"another key pressed that does not repeat", 25, true, [](KeyRepeater& r) { r.Press(kUp, false); }},
    };
    for (const Case& c : cases) {
        repeats.clear();
        repeater.SetRate(c.rate, 600);
        repeater.Press(kDown, c.keyRepeats);
        backend->Advance(100ms);
        c.then(repeater);
        backend->Advance(2s);
        EXPECT_TRUE(repeats.empty()) << c.what;
        repeater.Stop();
    }
}

// The last key pressed repeats; letting go of the first one does not stop it.
TEST_F(KeyRepeaterTest, TheLastKeyPressedRepeats) {
    repeater.SetRate(10, 500);
    repeater.Press(kDown, true);
    backend->Advance(700ms);
    repeater.Press(kUp, true);
    repeater.Release(kDown);
    backend->Advance(700ms);
    EXPECT_EQ(repeats, (std::vector<uint32_t>{kDown, kDown, kDown, kUp, kUp, kUp}));
}

} // namespace
} // namespace platform::wayland
