/*
 * Tests window timers under the headless backend's virtual clock. Advance fires due timers in
 * deadline order and repeats each one every period. Calling SetTimer again restarts the period,
 * and KillTimer stops it. Timers of a removed window never fire, and a handler may change timers
 * while it runs. The fixture gives two probes, a and b, a shared log.
 */
#include "UiTestSupport.h"

using namespace std::chrono_literals;

namespace platform::testing {
namespace {

using Log = std::vector<std::string>;

class TimerTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        top = MakeTopLevel({100, 100});
        a = &AddProbe(*top, "a", log, Rect::FromXYWH(0, 0, 10, 10));
        b = &AddProbe(*top, "b", log, Rect::FromXYWH(10, 0, 10, 10));
        log.clear();
    }

    Log log;
    std::unique_ptr<TopLevelWindow> top;
    Probe* a = nullptr;
    Probe* b = nullptr;
};

TEST_F(TimerTest, TimersFireInDeadlineOrderThenInTheOrderTheyWereSet) {
    a->SetTimer(1, 30ms);
    b->SetTimer(2, 20ms);
    a->SetTimer(3, 20ms);
    backend->Advance(60ms);
    // Trace: at 20 ms b2 then a3, in the order they were set; at 30 ms a1; at 40 ms b2 and a3; at
    // 60 ms all three are due, giving a1, b2, a3.
    EXPECT_EQ(log, (Log{"b:timer 2", "a:timer 3", "a:timer 1", "b:timer 2", "a:timer 3", "a:timer 1", "b:timer 2",
                        "a:timer 3"}));
}

TEST_F(TimerTest, VirtualClockFiresEveryPeriodOfALongAdvance) {
    a->SetTimer(1, 1000ms);
    // Ten periods fit in 10 s; after 999 ms more the eleventh deadline (11 s) is still 1 ms away.
    backend->Advance(10s);
    EXPECT_EQ(log.size(), 10u);
    backend->Advance(999ms);
    EXPECT_EQ(log.size(), 10u);
    backend->Advance(1ms);
    EXPECT_EQ(log.size(), 11u);
}

TEST_F(TimerTest, KillStopsAndSettingAgainRestarts) {
    a->SetTimer(1, 100ms);
    backend->Advance(50ms);
    // Now due at 150 ms, not 100 ms, so 99 ms later nothing has fired yet.
    a->SetTimer(1, 100ms); // restarts from now
    backend->Advance(99ms);
    EXPECT_TRUE(log.empty());
    backend->Advance(1ms);
    EXPECT_EQ(log, (Log{"a:timer 1"}));
    a->KillTimer(1);
    backend->Advance(1s);
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(TimerTest, TimersOfADestroyedWindowNeverFire) {
    a->SetTimer(1, 10ms);
    b->SetTimer(1, 10ms);
    // Removing a drops its timer before the shared deadline, so only b fires.
    top->RemoveChild(*a);
    backend->Advance(10ms);
    EXPECT_EQ(log, (Log{"b:timer 1"}));
}

// Kills its own timer from the handler and starts another, as the task list's pop-up does.
class Relay : public Window {
public:
    std::vector<int32_t> fired;

protected:
    void OnTimer(int32_t id) override {
        fired.push_back(id);
        // Timer 1 fires at 500 ms and is killed, and timer 2 fires at 505 ms within the same
        // Advance, then kills itself.
        KillTimer(id);
        if (id == 1) {
            SetTimer(2, std::chrono::milliseconds(5));
        }
    }
};

TEST_F(TimerTest, HandlerMayKillItsTimerAndStartAnother) {
    auto& relay = top->AddChild(std::make_unique<Relay>());
    relay.SetTimer(1, 500ms);
    backend->Advance(1s);
    EXPECT_EQ(relay.fired, (std::vector<int32_t>{1, 2}));
    EXPECT_FALSE(backend->Timers().NextDeadline().has_value()) << "nothing left to wake the loop";
}

} // namespace
} // namespace platform::testing
