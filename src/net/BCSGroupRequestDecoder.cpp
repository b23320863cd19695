/*
 * Decodes a group request for a BCS switcher by putting an adapter between the general decoder and
 * the switcher's narrower handler. DecodeZoGroupRequest calls the adapter's method for the request
 * it finds, the adapter passes the arguments on, and Take notes that this happened. The note
 * becomes the result, which tells a caller whether the switcher's handler was reached.
 */
#include "net/BCSGroupRequestDecoder.h"

namespace qv {
namespace {

// The product-family request handler in front of a BCS switcher's handler:
// the requests a switcher takes go on, the others call nothing.
class BCSRequestAdapter final : public IQvNetZoRequestHandler {
public:
    explicit BCSRequestAdapter(IBCSZoRequestHandler& to) : to_(to) {}
    bool Called() const { return called_; }

    void OnSwitchRequest(Id vm, Tid tid, Values inputs, Values outputs) override {
        Take().OnSwitchRequest(vm, tid, inputs, outputs);
    }
    void OnOutputListStatusRequest(Id vm, Tid tid, Values outputs) override {
        Take().OnOutputListStatusRequest(vm, tid, outputs);
    }
    void OnReleaseInputsRequest(Id vm, Tid tid, Values inputs) override {
        Take().OnReleaseInputsRequest(vm, tid, inputs);
    }
    void OnReleaseOutputsRequest(Id vm, Tid tid, Values outputs) override {
        Take().OnReleaseOutputsRequest(vm, tid, outputs);
    }
    void OnRecallPresetRequest(Id destination, Tid tid, std::uint16_t preset) override {
        Take().OnRecallPresetRequest(destination, tid, preset);
    }
    void OnRecallLocalPresetsRequest(Id vm, Tid tid, Values presets) override {
        Take().OnRecallLocalPresetsRequest(vm, tid, presets);
    }
    void OnClearAllRoutesRequest(Id vm, Tid tid) override { Take().OnClearAllRoutesRequest(vm, tid); }
    void OnInputStatusRequest(Id vm, Tid tid, std::uint16_t input,
                              std::uint16_t firstOutput) override {
        Take().OnInputStatusRequest(vm, tid, input, firstOutput);
    }
    void OnSetInputVolumeRequest(Id vm, Tid tid, std::uint8_t level, std::uint16_t value,
                                 Values channels) override {
        // The switcher's handler takes the level value as signed, so the same 16 bits are read
        // anew: 0xFFF6 arrives as -10.
        Take().OnSetInputVolumeRequest(vm, tid, level, static_cast<std::int16_t>(value), channels);
    }
    void OnSetOutputVolumeRequest(Id vm, Tid tid, std::uint8_t level, std::uint16_t value,
                                  Values channels) override {
        Take().OnSetOutputVolumeRequest(vm, tid, level, static_cast<std::int16_t>(value),
                                        channels);
    }
    void OnGetInputVolumeRequest(Id vm, Tid tid, std::uint16_t channel) override {
        Take().OnGetInputVolumeRequest(vm, tid, channel);
    }
    void OnGetOutputVolumeRequest(Id vm, Tid tid, std::uint16_t channel) override {
        Take().OnGetOutputVolumeRequest(vm, tid, channel);
    }
    void OnRouteToAllRequest(Id vm, Tid tid, std::uint16_t input) override {
        Take().OnRouteToAllRequest(vm, tid, input);
    }

private:
    // Every forwarding method has to reach the handler through here. One that used to_ directly
    // would deliver its request and still have it reported as not taken.
    IBCSZoRequestHandler& Take() {
        called_ = true;
        return to_;
    }

    IBCSZoRequestHandler& to_;
    bool called_ = false;
};

}  // namespace

bool DecodeBCSGroupRequest(IBCSZoRequestHandler& handler, const QvNetMessage& message,
                           std::uint8_t requestCode, QvNetPayload payload) {
    // A new adapter for each message starts with called_ false, so an earlier request cannot
    // colour the result. It holds only a reference, and handler must stay alive during the
    // decoding.
    BCSRequestAdapter adapter(handler);
    DecodeZoGroupRequest(adapter, message, requestCode, payload);
    return adapter.Called();
}

}  // namespace qv
