/*
 * Answers or rejects the arguments before any display code runs, then starts the app.
 */
#include "app/PelorinApp.h"
#include "app/StartArguments.h"

#include <cstdlib>
#include <iostream>

int main(int argc, char** argv) {
    // With argc 0 the range is empty rather than starting past argv.
    const StartCommand command = ParseStartArguments({argv + (argc > 0 ? 1 : 0), argv + argc});
    switch (command.request) {
    case StartRequest::Help: std::cout << UsageText(); return CPelorinApp::kExitOk;
    case StartRequest::Version: std::cout << VersionText(); return CPelorinApp::kExitOk;
    case StartRequest::BadArguments:
        std::cerr << "nimbrel: " << command.problem << "\n" << UsageText();
        return CPelorinApp::kExitUsage;
    case StartRequest::Run: break;
    }
    CPelorinApp app;
    if (const char* stateFile = std::getenv("NIMBREL_STATE_FILE"); stateFile && *stateFile)
        app.SetStateFile(stateFile);
    app.InitInstance();
    // ExitInstance runs whatever InitInstance did, so discovery stops and the lock is released
    // even after a failed start.
    return app.ExitInstance();
}
