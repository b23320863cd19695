/*
 * Chooses the capture system: the one put in, else the shared PcapCaptureSystem.
 */
#include "net/LinkEnvironment.h"

#include "platform/PcapCapture.h"

namespace qv {

IPacketCaptureSystem& LinkEnvironment::CaptureSystem() const {
    return capture != nullptr ? *capture : PcapCaptureSystem::Instance();
}

}  // namespace qv
