#pragma once
// Source-file numbers used in location codes ("22", three-digit file number,
// four-digit line). Every source file that raises errors has one fixed number
// here, and no number is used twice (a test checks it). Many numbers are fixed
// because they appear in texts users see (1 and 3 for the error layer, 18 and
// 49 for the node base, 48, 59, 85 and 703 for the key panels, the single-bus
// controller, the remapped keys and the simple controllers, 33, 37, 39 and 100
// for enclosure models, 25 for the enclosure comparison, 45 for the application,
// 99 for the text helpers, 50,
// 51, 61, 65, 88, 711 and 990-999 for model access and validation); the others
// are chosen from the block of their folder, and every folder adds its lines in
// its own block, whatever the number.

#include <array>

namespace qv::SourceFile {

// Numbers that location codes have always carried are kept, wherever they
// fall; each folder chooses its other numbers from its own range.

// foundation: 1-17
inline constexpr int EnumerationTexts = 1;
inline constexpr int QvError = 3;
inline constexpr int TextHelpers = 99;

// app: 40-59
inline constexpr int ZoApp = 45;
inline constexpr int QvPersistentPreference = 47;
inline constexpr int CommandRegistry = 40;
inline constexpr int ZoDocument = 41;

// model: 100-199
inline constexpr int ConfigNode = 18;
inline constexpr int BindableNode = 49;
inline constexpr int QRD_Controller = 59;
inline constexpr int RemapButton = 85;
inline constexpr int AbstractController = 120;
inline constexpr int VirtualMatrix = 101;
inline constexpr int VirtualMatrixSignals = 102;
inline constexpr int VirtualMatrixComparison = 104;
inline constexpr int FlagTarget = 103;
inline constexpr int AbstractAccessory = 121;
inline constexpr int ZoSignal = 140;
inline constexpr int VirtualChannel = 141;
inline constexpr int LocalPreset = 142;
inline constexpr int Board = 180;
inline constexpr int Enclosure = 160;
inline constexpr int EnclosurePopulation = 161;
inline constexpr int Slot = 162;
inline constexpr int Connector = 163;
inline constexpr int EnclosureServices = 164;
inline constexpr int EnclosureComparison = 25;
inline constexpr int Quillet = 33;
inline constexpr int EightWMB = 37;
inline constexpr int Torvane = 39;
inline constexpr int Halvex = 100;
inline constexpr int MatrixFrame = 165;
inline constexpr int PackedPathFrame = 166;
inline constexpr int TorvaneRTV = 167;
inline constexpr int SixteenW = 168;
inline constexpr int Saberin = 169;
// Controllers, accessories and meta VMs.
inline constexpr int PushbuttonController = 48;
inline constexpr int SimpleController = 703;
inline constexpr int StatusPanel = 123;
inline constexpr int StatusDisplayUnit = 124;
inline constexpr int MetaVM = 130;

// hwdb: 200-299
inline constexpr int IOBoardFactory = 8;
inline constexpr int CPUBoardFactory = 26;
inline constexpr int CenterBoardFactory = 89;
inline constexpr int HardwareDatabase = 991;
inline constexpr int SignalCatalogue = 240;
inline constexpr int SignalFactories = 241;

// modelaccess: 300-399
inline constexpr int BuildDecorator = 50;
inline constexpr int VMBuilderParticipants = 51;
inline constexpr int VMEditingDecorator = 61;
inline constexpr int NetworkValidator = 65;
inline constexpr int KeyMappingTest = 88;
inline constexpr int ModelComparison = 711;
inline constexpr int AbbreviationCharacterTest = 990;
inline constexpr int Test422 = 993;
inline constexpr int GroupingTest = 995;
inline constexpr int ConnectorUseTest = 996;
inline constexpr int VMNumberTest = 997;
inline constexpr int AbbreviationUniquenessTest = 998;
inline constexpr int AddressUniquenessTest = 999;
inline constexpr int AbstractMatrixFactory = 300;
inline constexpr int StandardMatrixFactory = 301;
inline constexpr int ModelNodeSet = 302;
inline constexpr int ZoModel = 303;
inline constexpr int ModelDeviceOperations = 304;
inline constexpr int ModelLoader = 305;

// configfile: 400-499

// net: 500-599
inline constexpr int QvNullFrame = 500;

// devices: 600-699
inline constexpr int QvNetQuery = 62;

// platform: 720-749

// ui: 750-899

// Every number above, for the uniqueness test. Add each new number here too.
inline constexpr std::array kAll{
    EnumerationTexts, QvError, TextHelpers,
    ZoApp, QvPersistentPreference, CommandRegistry, ZoDocument,
    ConfigNode, BindableNode, QRD_Controller, RemapButton, AbstractController, AbstractAccessory,
    Board, ZoSignal, VirtualChannel, LocalPreset,
    Enclosure, EnclosurePopulation, Slot, Connector, EnclosureServices, EnclosureComparison,
    Quillet, EightWMB, Torvane, Halvex, MatrixFrame, PackedPathFrame, TorvaneRTV, SixteenW, Saberin,
    VirtualMatrix, VirtualMatrixSignals, VirtualMatrixComparison, FlagTarget,
    PushbuttonController, SimpleController, StatusPanel, StatusDisplayUnit, MetaVM,
    IOBoardFactory, CPUBoardFactory, CenterBoardFactory, HardwareDatabase,
    SignalCatalogue, SignalFactories,
    BuildDecorator, VMEditingDecorator, NetworkValidator, KeyMappingTest, ModelComparison,
    AbbreviationCharacterTest, Test422, GroupingTest, ConnectorUseTest, VMNumberTest,
    AbbreviationUniquenessTest, AddressUniquenessTest,
    AbstractMatrixFactory, StandardMatrixFactory, ModelNodeSet, ZoModel, ModelDeviceOperations,
    ModelLoader,
    VMBuilderParticipants,
    QvNullFrame,
    QvNetQuery,
};

}  // namespace qv::SourceFile
