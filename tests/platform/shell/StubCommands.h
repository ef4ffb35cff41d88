#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

// Stand-in programs first on PATH for as long as this lives. Each call of one
// appends a line to NAME.log with its arguments in brackets: [mount][-u][smb://...].
class StubCommands {
public:
    explicit StubCommands(const std::vector<std::string>& names);
    ~StubCommands();
    StubCommands(const StubCommands&) = delete;
    StubCommands& operator=(const StubCommands&) = delete;

    // The calls so far, waiting up to `timeout` for at least `count` of them,
    // since a started command is not waited for.
    std::vector<std::string> Calls(const std::string& name, size_t count = 0,
                                   std::chrono::milliseconds timeout = std::chrono::seconds(5)) const;
    const std::filesystem::path& Folder() const { return folder_; }

private:
    std::filesystem::path folder_;
    std::string oldPath_;
};
