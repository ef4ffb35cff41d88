#pragma once
// Command line of nimbrel-nas-sim: one simulated device per process.

#include <optional>
#include <string>
#include <vector>

struct SimOptions {
    std::string address; // local address to answer from; empty: any
    // Broadcast probe answer.
    int kind = 1;
    int opcode = 12;
    int length = 148; // reply size: shorter cuts, longer pads with zeros
    std::string text; // key=value text; empty: built from the four below
    std::string id = "SIM-0001";
    std::string host = "SIMNAS";
    std::string vendor = "SimVendor";
    std::string product = "SIM-100";
    std::string replyFile; // raw reply bytes instead of the built packet
    // SSDP.
    bool broadcast = true; // answer the broadcast probe
    bool ssdp = true;      // answer M-SEARCH on the group
    bool notify = false;   // ssdp:alive at start, ssdp:byebye at exit
    std::string osVersion = "2.1";
    std::string extra = "rev1";
    std::string location;             // default: http://ADDRESS:8080/desc.xml
    std::vector<std::string> headers; // "NAME: value", replacing or adding
    std::vector<std::string> omit;    // header names left out
    std::string responseFile;         // raw M-SEARCH answer
    std::string notifyFile;           // raw announcement, sent instead of alive and byebye
    int delayMs = 0;                  // wait before each answer
    bool skipFirst = false;           // ignore the first request of every burst
    std::string recordFile;           // each request received: "ADDRESS:PORT HEX"
    std::string readyFile;            // created once the sockets are bound
    int milliseconds = -1;            // run time; -1: until SIGINT or SIGTERM
};

// Nullopt with a message in error on bad arguments; help asked for sets help.
std::optional<SimOptions> ParseSimOptions(const std::vector<std::string>& arguments, std::string& error, bool& help);

// The reply text the options describe: text, or id/host/vendor/product joined.
std::string ReplyText(const SimOptions& options);
