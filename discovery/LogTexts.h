/*
 * Printf-style format texts that the discovery code passes to WriteLog, grouped by the code that
 * writes them. Each conversion takes one argument, in order. A caller that changes its arguments
 * must change the text's conversions with it, and a text changed here must keep the conversions
 * its callers supply.
 */
#pragma once
// The discovery log's fixed texts, word for word. Their spelling ("Mulitcast",
// "Recive", "Reciver", "Tread", "Protocolt") and trailing spaces are kept on
// purpose: other tools and users grep logs for these exact lines, so a text
// here changes only together with everything that searches for it.

namespace logtext {

// BroadcastSearch
inline constexpr char kBroadcastReceived[] = "SendThread %d : Handle Broadcast Recive Information  ";
// Takes an int and then a C string; the other texts of this group take only the int.
inline constexpr char kBroadcastNotADevice[] = "SendThread %d : Recive IP : %s is not Device ";
inline constexpr char kBroadcastReplyRefused[] = "SendThread %d : Handle Broadcast Recive Information Fail ";
inline constexpr char kBroadcastReplyTaken[] = "SendThread %d : Handle Broadcast Recive Information Success ";

// LocalInterfaces
inline constexpr char kLocalAddressesBegin[] = "Get Current Local IP Info ";
// Takes one C string: GetLocalIPList passes each address's c_str(), after kLocalAddressesBegin,
// which takes no argument.
inline constexpr char kLocalAddress[] = "Get Current Local IP, IP = %s  ";

// SearchCoordinator
inline constexpr char kNoWorker[] = "SendMessage : pdhcp is NULL ";
// Each Find text starts with two ints; kNoWorker above takes none.
inline constexpr char kFoundWaitsForMutex[] = "Handle %d : Search %d Thread Find Device and wait for mutex  ";
inline constexpr char kFoundHasMutex[] = "Handle %d : Search %d Thread Find Device have Mutex  ";
// With %.31s, printf reads at most 31 bytes of each string, so the ID and IP arguments are cut at
// that length and need no terminator within it.
inline constexpr char kFoundDevice[] = "Handle %d : Search %d Thread Find Device ID : %.31s, IP : %.31s  ";
inline constexpr char kFoundHandled[] = "Handle %d : Search %d Thread Find Device Success Handle  ";

// SearchDeviceThread
inline constexpr char kWorkerInit[] = "SendThread %d : Init Search Device Work Thread Value, strIP : %s, nPort : %d  ";
inline constexpr char kWorkerCreate[] = "SendThread %d : Create Search Device Work Thread   ";
inline constexpr char kWorkerCreateFailed[] = "SendThread %d : Handle Create Search Device Work Thread Error  ";
// Three ints: the leading one, then what the text calls testCount and port.
inline constexpr char kWorkerPortTried[] =
    "SendThread %d : Test Create Search Device Work Thread, testCount = %d, port = %d  ";
// An int, then a C string.
inline constexpr char kWorkerCreateError[] = "SendThread %d : Create Search Device Work Thread Error : %s   ";
// Two ints.
inline constexpr char kWorkerExit[] = "SendThread %d : Exit Search Device Tread , bExitSock : %d  ";
inline constexpr char kSendCommand[] = "SendThread %d : Send %s Command  ";
// An int, then two C strings.
inline constexpr char kSendError[] = "SendThread %d : Send %s Error : %s   ";
inline constexpr char kWorkerBegin[] = "SendThread %d : Begin Search Device Work Thread  ";
inline constexpr char kReceiveWait[] = "SendThread %d : Wait Reciver Socket Protocol Info  ";
inline constexpr char kReceiveSocketError[] = "SendThread %d : Create Socket Protocolt Server Error : %s  ";
inline constexpr char kReceiveReady[] = "SendThread %d : Reciver Socket Protocol Info  ";
// An int, a C string, then an int.
inline constexpr char kReceivedDatagram[] = "SendThread %d : Recive Socket Protocol IP : %s, nLen : %d  ";
inline constexpr char kReceiveHandleError[] = "SendThread %d : Handle Recive Information Error : %s  ";

// SsdpSearch
inline constexpr char kMulticastJoin[] = "SendThread %d : Add To Multicast Group Info ";
inline constexpr char kMulticastLeave[] = "SendThread %d : Leave To Multicast Group Info ";
inline constexpr char kMulticastGroupError[] = "SendThread %d : Alter Device Mulitcast Group Error : %s  ";
inline constexpr char kMulticastReceived[] = "SendThread %d : Handle Mulitcast Recive Information  ";
// Two ints, like kMulticastTaken; the other texts of this group take one.
inline constexpr char kMulticastOldDevice[] =
    "SendThread %d : Handle Mulitcast Recive Information Fail : Old Device, type = %d ";
inline constexpr char kMulticastTaken[] = "SendThread %d : Handle Mulitcast Recive Information Success, type = %d ";

} // namespace logtext
