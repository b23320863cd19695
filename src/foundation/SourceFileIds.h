#pragma once
// Source-file numbers used in location codes ("22", three-digit file number,
// four-digit line). Every source file that raises errors has one fixed number
// here, and no number is used twice (a test checks it). The numbers 1, 3, 45
// and 99 are fixed by the error layer, the application and the text helpers;
// the rest are grouped by folder so that each folder adds lines only in its own
// block.

#include <array>

namespace qv::SourceFile {

// foundation: 1-99
inline constexpr int EnumerationTexts = 1;
inline constexpr int ErrorResolution = 2;
inline constexpr int QvError = 3;
inline constexpr int TypedErrors = 4;
inline constexpr int ExceptionAccumulator = 5;
inline constexpr int Threads = 6;
inline constexpr int TimeStamp = 7;
inline constexpr int StatusWords = 8;
inline constexpr int TextHelpers = 99;

// app: 40-59
inline constexpr int ZoApp = 45;

// model: 100-199 (the node base and the bindable node keep the numbers 18 and 49
// that their location codes have always carried)
inline constexpr int ConfigNode = 18;
inline constexpr int BindableNode = 49;
inline constexpr int Board = 180;

// hwdb: 200-299
inline constexpr int IOBoardFactory = 200;

// modelaccess: 300-399

// configfile: 400-499

// net: 500-599
inline constexpr int QvNullFrame = 500;

// devices: 600-699

// platform: 700-749

// ui: 750-849

// Every number above, for the uniqueness test. Add each new number here too.
inline constexpr std::array kAll{
    EnumerationTexts, ErrorResolution, QvError, TypedErrors, ExceptionAccumulator,
    Threads, TimeStamp, StatusWords, TextHelpers,
    ZoApp,
    QvNullFrame,
    ConfigNode, BindableNode, Board,
    IOBoardFactory,
};

}  // namespace qv::SourceFile
