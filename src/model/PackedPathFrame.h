#pragma once
#include <cstdint>
#include <vector>

#include "model/MatrixFrame.h"

namespace qv {

// The digital frames whose device packs slot, position and signal path into
// one connector number: ((slot index x slot size) + position) x paths + path,
// all from 0, the slot index of an output counted from the first output slot
// (TorvaneRTV, SixteenW). They have centre slots, a USB serial port 2, a
// matrix per signal path (the standard matrix factory) and VM channels of one
// direction each.
class PackedPathFrame : public MatrixFrame {
public:
    // Serial ports, IO boards, CPU boards, centre boards and bindings, each
    // whatever the others answered, then the matrices anew; true when all
    // five succeeded.
    bool Discover(ExceptionAccumulator& errors, QvProgress& progress) override;
    bool MapsConnectorsSequentially() const override { return false; }
    // The enclosure's test, and every connector of one direction.
    bool CheckConnectors(const std::vector<const ConnectorRef*>& connectors) const override;
    bool ChecksConnectorsTogether() const override { return true; }
    // RS-232 character and block modes; the RS-422 ones too on a port that is
    // no USB port.
    void GetSupportedSerialModes(std::vector<ZoCoreSerialMode>& modes,
                                 std::int32_t portNumber) const override;
    // The first matrix on the connector's signal path.
    Matrix* GetMatrixOfConnector(const Connector& connector) const override;
    // Both ways: ((slot index x slot size) + place on the board) x paths +
    // path - 1, an output's slot index counted from the first output slot,
    // empty slots included. A device number that names no connector raises QvError "Network
    // query returned invalid connector# ..."; numbers before it stay
    // converted. A direction other than 0 or 1, and a pair that names no
    // connector towards the device, raise QvCodingError.
    void QueryConnectors(std::vector<std::int32_t>& numbers, std::vector<std::int32_t>& paths,
                         std::int32_t direction, bool toDevice) override;

protected:
    // The frame with the USB serial port 2.
    PackedPathFrame(const EnclosureRecord& record, std::int32_t centerSlots, std::int32_t cpuSlots);
    // A deep copy takes every board and makes the matrices again in the
    // source's layout; any other copy has generic centre and CPU boards (an
    // empty CPU slot where the hardware database has no generic CPU board).
    PackedPathFrame(const PackedPathFrame& other, bool deep);
};

}  // namespace qv
