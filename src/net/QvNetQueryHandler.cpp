/*
 * Turns one device-information record into at most one call of a virtual handler. Dispatch decodes
 * the record and picks by category; enclosures, controllers and displays go through a second step
 * that picks by model code. Records that do not decode, or whose category or family does not fit,
 * go to HandleUnexpectedAnswer instead. The decoded info is a local of Dispatch, so a handler that
 * needs it after returning must copy it.
 */
#include "net/QvNetQueryHandler.h"

namespace qv {

void QvNetQueryHandler::Dispatch(std::uint32_t source, std::span<const std::uint8_t> record) {
    const auto info = QvNetDeviceInfo::Decode(record);
    if (!info) {
        // With no decoded category to report, the error carries the record's first byte, or 0 for
        // an empty record.
        HandleUnexpectedAnswer(
            {QueryError_ShortRecord, source, record.empty() ? std::uint8_t{0} : record[0]});
        return;
    }
    const bool ofFamily = info->family == kProductFamily;
    switch (info->category) {
        case DeviceCategory_None:
            return;
        case DeviceCategory_Enclosure:
        case DeviceCategory_Controller:
        case DeviceCategory_StatusDisplay:
            // The family is checked before any model code is looked at, since the codes in
            // ProductTypeCode have a meaning only within the product family.
            if (!ofFamily) {
                HandleUnexpectedAnswer({QueryError_NotOfTheFamily, source, info->category});
            } else if (info->category == DeviceCategory_Enclosure) {
                DispatchEnclosure(source, *info);
            } else if (info->category == DeviceCategory_Controller) {
                DispatchController(source, *info);
            } else {
                DispatchDisplay(source, *info);
            }
            return;
        case DeviceCategory_PowerSupply:
            HandlePowerSupply(source, *info);  // the family byte is not looked at
            return;
        default:
            HandleUnexpectedAnswer({QueryError_UnknownCategory, source, info->category});
            return;
    }
}

void QvNetQueryHandler::DispatchEnclosure(std::uint32_t source, const QvNetDeviceInfo& info) {
    switch (info.modelCode) {
        case ProductTypeCode_Torvane:
            return HandleTorvane(source, info);
        case ProductTypeCode_FourWTR:
            return HandleFourWTR(source, info);
        case ProductTypeCode_Quillet:
            return HandleQuillet(source, info);
        case ProductTypeCode_Halvex:
            return HandleHalvex(source, info);
        case ProductTypeCode_8W3000:
            return Handle8W3000(source, info);
        case ProductTypeCode_Saberin:
            return HandleSaberin(source, info);
        case ProductTypeCode_TorvaneQJ:
            return HandleTorvaneQJ(source, info);
        case ProductTypeCode_Enclosure77:
            return HandleEnclosure77(source, info);
        case ProductTypeCode_Enclosure78:
            return HandleEnclosure78(source, info);
        case ProductTypeCode_RTV:
            return HandleRTV(source, info);
        // Both codes share one handler, which can still tell them apart by info.modelCode.
        case ProductTypeCode_Enclosure80:
        case ProductTypeCode_Enclosure81:
            return HandleEnclosure80(source, info);
        default:
            return HandleUnknownEnclosure(source, info);
    }
}

void QvNetQueryHandler::DispatchController(std::uint32_t source, const QvNetDeviceInfo& info) {
    switch (info.modelCode) {
        case ProductTypeCode_FrontPanel:
            return HandleFrontPanel(source, info);
        case ProductTypeCode_QRD:
            return HandleQRD(source, info);
        case ProductTypeCode_KeyedFrontPanel:
            // The model code alone does not settle this case: product type 13 goes to the plain
            // front panel's handler, other types to the keyed one's.
            if (info.productType == kPlainFrontPanelProductType) {
                return HandleFrontPanel(source, info);
            }
            return HandleKeyedFrontPanel(source, info);
        default:
            return HandleUnknownController(source, info);
    }
}

void QvNetQueryHandler::DispatchDisplay(std::uint32_t source, const QvNetDeviceInfo& info) {
    // Other display models are passed over without a call, whereas enclosures and controllers have
    // a handler for unknown models.
    if (info.modelCode == ProductTypeCode_StatusPanel) {
        HandleStatusPanel(source, info);
    } else if (info.modelCode == ProductTypeCode_StatusDisplayUnit) {
        HandleStatusDisplayUnit(source, info);
    }
}

}  // namespace qv
