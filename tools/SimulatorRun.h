#pragma once
// The run of a simulated device: until SIGINT or SIGTERM, or for a given time.

#include <chrono>
#include <exception>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>

#include "tools/CommandLine.h"

// Runs io for milliseconds (below 0: until a stop signal); creates readyFile
// (unless empty) first, as the sign that every socket is bound.
inline void RunSimulator(boost::asio::io_context& io, int milliseconds, const std::string& readyFile) {
    boost::asio::signal_set stop(io, SIGINT, SIGTERM);
    stop.async_wait([&io](const boost::system::error_code&, int) { io.stop(); });
    boost::asio::steady_timer deadline(io);
    if (milliseconds >= 0) {
        deadline.expires_after(std::chrono::milliseconds(milliseconds));
        deadline.async_wait([&io](const boost::system::error_code& e) {
            if (!e)
                io.stop();
        });
    }
    if (!readyFile.empty())
        std::ofstream(readyFile) << "ready\n";
    io.run();
}

// A simulator's main: the arguments parsed (the usage for --help, exit code 2
// for a bad one), then serve sets the device up on an io_context and runs it;
// an error on the way ends the program with "program: message" and code 1.
template <class Options>
int SimulatorMain(const char* program, const char* usage, int argc, char** argv,
                  std::optional<Options> (*parse)(const std::vector<std::string>&, std::string&, bool&),
                  const std::function<void(boost::asio::io_context&, const Options&)>& serve) {
    std::string error;
    bool help = false;
    const std::optional<Options> options = parse({argv + 1, argv + argc}, error, help);
    if (const auto code = ExitCodeForArguments(program, usage, options, error, help))
        return *code;
    try {
        boost::asio::io_context io;
        serve(io, *options);
    } catch (const std::exception& e) {
        std::cerr << program << ": " << e.what() << "\n";
        return 1;
    }
    return 0;
}

// The main of a simulator with one responder, which serves until the run ends.
template <class Responder, class Options>
int RunSimulatorProgram(const char* program, const char* usage, int argc, char** argv,
                        std::optional<Options> (*parse)(const std::vector<std::string>&, std::string&, bool&)) {
    return SimulatorMain<Options>(program, usage, argc, argv, parse,
                                  [](boost::asio::io_context& io, const Options& options) {
                                      Responder responder(io, options);
                                      RunSimulator(io, options.milliseconds, options.readyFile);
                                  });
}
