#pragma once
#include <string>

#include "foundation/QvError.h"

namespace qv {

// The fields of the "Error Properties" dialog for one error, as texts.
struct ErrorPropertiesFields {
    std::string autoRepair;         // "Auto Repair": strategy for flag 32, e.g. "None"
    std::string errorClass;         // "Error Class": e.g. "EnclosureError"
    std::string displayHelp;        // "Display Help": strategy for flag 8
    std::string guideRepair;        // "Guide Repair": strategy for flag 16
    std::string errorInstance;      // "Error Instance": bits 7-0 of the number
    std::string uniqueErrorNumber;  // "Unique Error Number": "0x" and 8 hex digits
    std::string severity;           // "Severity": e.g. "Warning"
    std::string sourceNumber;       // "Source Number": the location code
    std::string errorType;          // "Error Type": bits 23-8 of the number
    std::string errorContext;       // "Error Context": "unknown"
    std::string summary;            // "Summary": the error's text
    std::string versionMajor;       // "Version", first box: 1st digit of the location code
    std::string versionMinor;       // "Version", second box: 2nd digit
    std::string file;               // "File": digits 3-5
    std::string line;               // "Line": digits 6 to the end

    // (label, content) pairs in the order above.
    PropertyList ToList() const;
};

// Fills the fields from the error. Never fails: a value without enumeration
// text is shown as its number, and a location code that is not positive shows
// "unknown" in its four boxes.
ErrorPropertiesFields FormatErrorProperties(const QvException& error);

}  // namespace qv
