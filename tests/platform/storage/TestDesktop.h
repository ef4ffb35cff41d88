#pragma once

#include <memory>
#include <string>
#include <vector>

struct _XDisplay;

// A test's own X client standing in for file managers and the window manager:
// it makes top-level windows, publishes them in _NET_CLIENT_LIST and, since no
// window manager runs on the test's X server, receives the requests sent to one.
class TestDesktop {
public:
    struct CloseRequest {
        unsigned long window;
        long source;
        friend bool operator==(const CloseRequest&, const CloseRequest&) = default;
    };

    // Null when no display can be opened.
    static std::unique_ptr<TestDesktop> Open();
    ~TestDesktop();
    TestDesktop(const TestDesktop&) = delete;
    TestDesktop& operator=(const TestDesktop&) = delete;

    // An unmapped top-level window. An empty title leaves its property unset;
    // wmName is written as Latin-1 (STRING), the way older clients do.
    unsigned long AddWindow(const std::string& instance, const std::string& className, const std::string& netWmName,
                            const std::string& wmName = {});
    void DestroyWindow(unsigned long window);
    void PublishClientList(const std::vector<unsigned long>& windows);
    void RemoveClientList();
    // The _NET_CLOSE_WINDOW requests received so far.
    std::vector<CloseRequest> CloseRequests();

private:
    explicit TestDesktop(_XDisplay* display);

    _XDisplay* display_;
    std::vector<CloseRequest> closeRequests_;
};
