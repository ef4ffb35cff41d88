#pragma once

#include "platform/ui/TopLevelWindow.h"
#include "platform/ui/headless/HeadlessBackend.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace platform::test {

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

// A headless backend with one shown 400 x 300 top level.
class HeadlessFixture : public testing::Test {
protected:
    HeadlessFixture() : backend(headless::HeadlessBackend::Install()) {
        top = std::make_unique<RecordingWindow>();
        top->Move(Rect::FromXYWH(0, 0, 400, 300));
        top->Create();
        top->Show(true);
    }
    ~HeadlessFixture() override {
        top.reset();
        Backend::Install(nullptr);
    }

    headless::HeadlessBackend& backend;
    std::unique_ptr<RecordingWindow> top;
};

} // namespace platform::test
