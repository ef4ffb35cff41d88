#pragma once

#include <string>

class CPelorinDlg;

// A plain-text picture of what the device window shows, for tests that drive the
// real program from outside and for anyone debugging it. The program writes it when
// the environment variable NIMBREL_STATE_FILE names a file:
//
//   title Nimbrel
//   size 328x245
//   hint shown Searching for devices, please wait 9s...
//   control 2103 shown enabled          (one line per control the window keeps)
//   row nas-one<TAB>192.168.1.20<TAB>NAS-100[<TAB>selected]   (top row first)
//
// In texts a backslash, tab and line breaks read \\, \t, \n, \r, other control
// bytes \xHH, so every line and field stays where it is.
std::string DescribeDialog(const CPelorinDlg& dialog);

// Replaces the file at path with text in one step, so a reader never sees half of it;
// a link or FIFO planted at path is replaced, never followed.
bool WriteStateFile(const std::string& path, const std::string& text);
