#pragma once
// Source-file numbers used in location codes ("22", three-digit file number,
// four-digit line). Every source file that raises errors has one fixed number
// here, and no number is used twice (a test checks it). Many numbers are fixed
// because they appear in texts users see (1 and 3 for the error layer, 18 and
// 49 for the node base, 45 for the application, 99 for the text helpers,
// 50, 61, 65, 88, 711 and 990-999 for model access and validation); the others
// are chosen from the block of their folder, and every folder adds its lines in
// its own block, whatever the number.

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
inline constexpr int ZoSignal = 140;
inline constexpr int VirtualChannel = 141;
inline constexpr int LocalPreset = 142;

// hwdb: 200-299
inline constexpr int SignalCatalogue = 240;
inline constexpr int SignalFactories = 241;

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
    ConfigNode, BindableNode,
    ZoSignal, VirtualChannel, LocalPreset,
    SignalCatalogue, SignalFactories,
};

}  // namespace qv::SourceFile
