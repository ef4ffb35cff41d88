#pragma once

#include "layout/LayoutRecords.h"

#include <stdexcept>
#include <string>
#include <string_view>

// A read ended early: an attribute the reader needs is absent (an empty one is fine).
// Everything read before stays in the record.
class LayoutError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Fills `info` from the DialogInfo elements numbered `dialogID` and their group element
// `groupName`. False only for an empty path; a missing, unreadable or malformed file
// gives true and an emptied record. Throws LayoutError.
bool ReadLayoutFile(DialogInfo& info, const std::string& path, int32_t dialogID, std::string_view groupName);

// The same from a document held in memory.
void ReadLayoutText(DialogInfo& info, std::string_view document, int32_t dialogID, std::string_view groupName);
