#pragma once

#include "tests/platform/ui/UiTestSupport.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace platform::testing {

// A top level that records what its children tell it.
class RecordingWindow : public TopLevelWindow {
public:
    struct Command {
        int32_t id;
        int32_t code;
        friend bool operator==(const Command&, const Command&) = default;
    };
    struct Message {
        uint32_t message;
        intptr_t wParam;
        intptr_t lParam;
        friend bool operator==(const Message&, const Message&) = default;
    };
    std::vector<Command> commands;
    std::vector<Message> messages;
    int oks = 0;

protected:
    void OnCommand(int32_t id, int32_t code) override { commands.push_back({id, code}); }
    intptr_t OnMessage(uint32_t message, intptr_t wParam, intptr_t lParam) override {
        messages.push_back({message, wParam, lParam});
        return 0;
    }
    void OnOk() override { ++oks; }
};

// A shown 400 x 300 recording top level at the screen's origin.
class ControlTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        top = std::make_unique<RecordingWindow>();
        top->Move(Rect::FromXYWH(0, 0, 400, 300));
        top->Create();
        top->Show(true);
    }
    void TearDown() override {
        top.reset(); // before the backend its native window belongs to
        HeadlessTest::TearDown();
    }

    std::unique_ptr<RecordingWindow> top;
};

} // namespace platform::testing
