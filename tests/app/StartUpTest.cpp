#include "app/InstallFailure.h"
#include "app/PelorinApp.h"
#include "app/StartArguments.h"
#include "discovery/SearchCoordinator.h"
#include "platform/shell/InstanceLock.h"
#include "tests/platform/shell/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

TEST(StartArguments, OnlyHelpAndVersionAreAnswered) {
    struct Case {
        std::vector<std::string> args;
        StartRequest request;
        std::string problem;
    } cases[] = {
        {{}, StartRequest::Run, ""},
        {{"--help"}, StartRequest::Help, ""},
        {{"--version"}, StartRequest::Version, ""},
        {{"-h"}, StartRequest::BadArguments, "unexpected argument '-h'"},
        {{"192.168.1.20"}, StartRequest::BadArguments, "unexpected argument '192.168.1.20'"},
        {{""}, StartRequest::BadArguments, "unexpected argument ''"},
        {{"--help", "extra"}, StartRequest::BadArguments, "unexpected argument 'extra'"},
        {{"--version", "--help"}, StartRequest::BadArguments, "unexpected argument '--help'"},
    };
    for (const Case& c : cases) {
        const StartCommand command = ParseStartArguments(c.args);
        EXPECT_EQ(command.request, c.request) << testing::PrintToString(c.args);
        EXPECT_EQ(command.problem, c.problem) << testing::PrintToString(c.args);
    }
    EXPECT_NE(UsageText().find("Usage: nimbrel [--help | --version]"), std::string::npos);
    EXPECT_EQ(VersionText().rfind("nimbrel ", 0), 0u);
}

TEST(InstallFailure, MessageFollowsTheLanguage) {
    EXPECT_EQ(InstallFailureMessage(UiLanguage::SimplifiedChinese), "创建配置文件失败!");
    EXPECT_EQ(InstallFailureMessage(UiLanguage::TraditionalChinese), "創建配置文件失敗!");
    EXPECT_EQ(InstallFailureMessage(UiLanguage::English), "Failed to create the configuration file!");
    EXPECT_EQ(InstallFailureMessage(UiLanguage(7)), "Failed to create the configuration file!");
}

// The start-up up to the point where discovery would start. Every case here ends
// before it: the process-wide coordinator must still have no worker afterwards.
class StartUp : public testing::Test {
protected:
    void TearDown() override { EXPECT_TRUE(GetSearchCoordinator().Workers().empty()) << "discovery started"; }

    // Runs the start-up and the shutdown; the exit code and what went to stderr.
    std::pair<int, std::string> Start(platform::BackendKind kind) {
        CPelorinApp app(kind);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(app.InitInstance());
        const int code = app.ExitInstance();
        return {code, testing::internal::GetCapturedStderr()};
    }

    ScopedDataHome runtime; // a private XDG_RUNTIME_DIR, so the real lock is never touched
    ScopedVariable runtimeVariable{"XDG_RUNTIME_DIR", runtime.Path().string()};
    ScopedVariable cacheVariable{"XDG_CACHE_HOME", (runtime.Path() / "cache").string()};
};

TEST_F(StartUp, NoDisplayEndsWithAMessageAndCode1) {
    {
        ScopedVariable display("DISPLAY", std::nullopt);
        const auto [code, err] = Start(platform::BackendKind::X11);
        EXPECT_EQ(code, CPelorinApp::kExitFailure);
        EXPECT_EQ(err, "nimbrel: no display: DISPLAY is not set. Nimbrel needs a graphical desktop.\n");
    }
    ScopedVariable display("DISPLAY", ":9731");
    const auto [code, err] = Start(platform::BackendKind::X11);
    EXPECT_EQ(code, CPelorinApp::kExitFailure);
    EXPECT_EQ(err, "nimbrel: cannot open the display \":9731\".\n");
    // The name was never taken.
    EXPECT_EQ(platform::shell::InstanceLock("Nimbrel").GetState(), platform::shell::InstanceLock::State::Owned);
}

TEST_F(StartUp, FailedInstallationSaysSoInTheLanguageOfTheLayout) {
    struct Case {
        const char* locale;
        const char* message;
    } cases[] = {
        {"zh_CN.UTF-8", "创建配置文件失败!"},
        {"zh_HK.UTF-8", "创建配置文件失败!"},
        {"zh_TW.UTF-8", "創建配置文件失敗!"},
        {"de_DE.UTF-8", "Failed to create the configuration file!"},
    };
    // The data home cannot be made: a file stands where one of its folders would be.
    std::ofstream(runtime.Path() / "file") << "x";
    ScopedVariable dataHome("XDG_DATA_HOME", (runtime.Path() / "file" / "share").string());
    for (const Case& c : cases) {
        ScopedVariable all("LC_ALL", c.locale);
        const auto [code, err] = Start(platform::BackendKind::Headless);
        EXPECT_EQ(code, CPelorinApp::kExitFailure) << c.locale;
        // The folder it could not make and why follow the message.
        const std::string folder = (runtime.Path() / "file" / "share" / "OrvelSearchTools").string();
        EXPECT_EQ(err, std::string("nimbrel: ") + c.message + "\n" + folder + ": Not a directory\n");
    }
}

// A first copy that hangs before it shows its window (a FIFO in its data folder once
// did this) must not make every later start end without a word.
TEST_F(StartUp, ASecondCopyWithNoWindowToRaiseSaysSo) {
    platform::shell::InstanceLock first("Nimbrel");
    ASSERT_EQ(first.GetState(), platform::shell::InstanceLock::State::Owned);
    ScopedDataHome dataHome;
    const auto [code, err] = Start(platform::BackendKind::Headless);
    EXPECT_EQ(code, CPelorinApp::kExitFailure);
    EXPECT_EQ(err, "nimbrel: another copy holds " + first.Path() + " but shows no window to bring to the front\n");
    // Nothing was installed by the second copy.
    EXPECT_FALSE(std::filesystem::exists(dataHome.Path() / "OrvelSearchTools"));
}

TEST_F(StartUp, AnUnusableLockEndsWithCode1) {
    ScopedVariable gone("XDG_RUNTIME_DIR", (runtime.Path() / "missing").string());
    std::ofstream(runtime.Path() / "file") << "x";
    ScopedVariable cache("XDG_CACHE_HOME", (runtime.Path() / "file").string());
    const auto [code, err] = Start(platform::BackendKind::Headless);
    EXPECT_EQ(code, CPelorinApp::kExitFailure);
    EXPECT_NE(err.find("cannot take the single-instance lock"), std::string::npos);
}

} // namespace
