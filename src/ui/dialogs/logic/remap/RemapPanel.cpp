/*
 * Works out how a panel is drawn from its controller kind and the dialog's font height. VariantFor
 * picks the picture, the offered classes and the key anchors in unscaled picture pixels. ScaleFor
 * and GeometryFor turn the font height and bitmap size into margins, picture size and window size,
 * and KeyPositions combines all of these into client positions. The functions hold no state, but
 * the variant and geometry must exist before positions are computed.
 */
#include "ui/dialogs/logic/remap/RemapPanel.h"

#include "ui/dialogs/logic/remap/RemapTexts.h"

namespace qv::ui::remap {

namespace T = remap_text;

// Any kind not listed here takes the key-panel branch throughout this file, so a new X/Y kind must
// be added here first.
bool IsXYKind(ZoCoreRootNode kind) {
    return kind == ZoCoreRootNode_8x4JWController || kind == ZoCoreRootNode_8x8JWController ||
           kind == ZoCoreRootNode_12x8JWController;
}

PanelVariant VariantFor(ZoCoreRootNode kind) {
    PanelVariant v;
    if (!IsXYKind(kind)) {
        v.templateId = kTemplateKeyPanel;
        v.backgroundId = 12436;
        v.background = {660, 170};
        v.vmCombo = true;
        v.offeredClasses = {ZoCoreKeyClass_Noop, ZoCoreKeyClass_Source,
                            ZoCoreKeyClass_Destination, ZoCoreKeyClass_Macro};
        // The first two keys fix the spacing of every row; secondRow gives only where the lower
        // row starts.
        v.first = {18, 40};
        v.second = {57, 40};
        v.secondRow = {18, 100};
        v.dedicatedLabel = {540, 2, 64, 14};
        return v;
    }
    v.templateId = kTemplateXYPanel;
    v.vmCombo = false;
    v.xyPanel = true;
    v.offeredClasses = {ZoCoreKeyClass_SourceIndex, ZoCoreKeyClass_DestinationIndex,
                        ZoCoreKeyClass_VirtualMatrix, ZoCoreKeyClass_LocalPresetIndex};
    v.first = {20, 22};
    v.second = {60, 22};
    v.sourceRow = {20, 82};
    v.destinationRow = {20, 142};
    switch (kind) {
        case ZoCoreRootNode_8x4JWController:
            v.backgroundId = 12449;
            v.background = {600, 200};
            break;
        case ZoCoreRootNode_8x8JWController:
            v.backgroundId = 102;
            v.background = {600, 200};
            break;
        // Only the 12x8 kind gets here, because kinds outside IsXYKind returned above.
        default:
            v.backgroundId = 12448;
            v.background = {660, 200};
            break;
    }
    return v;
}

std::string KeyClassName(ZoCoreKeyClass keyClass) {
    switch (keyClass) {
        case ZoCoreKeyClass_Source: return T::kClassSource;
        case ZoCoreKeyClass_Destination: return T::kClassDestination;
        case ZoCoreKeyClass_VirtualMatrix: return T::kClassVirtualMatrix;
        case ZoCoreKeyClass_LocalPreset: return T::kClassLocalPreset;
        case ZoCoreKeyClass_GlobalPreset: return T::kClassGlobalPreset;
        case ZoCoreKeyClass_Noop: return T::kClassNone;
        case ZoCoreKeyClass_Macro: return T::kClassMacro;
        case ZoCoreKeyClass_SourceIndex: return T::kClassSourceIndex;
        case ZoCoreKeyClass_DestinationIndex: return T::kClassDestinationIndex;
        case ZoCoreKeyClass_LocalPresetIndex: return T::kClassLocalPresetIndex;
        default: return T::kClassOther;
    }
}

// An empty result means the key panel has no bitmap for the class. The X/Y panels always get one,
// with 12315 as the fallback, which also covers the local preset index class.
std::optional<int> KeyBitmapBase(ZoCoreRootNode kind, ZoCoreKeyClass keyClass) {
    // Every panel that is no X/Y panel is drawn as the 32-key panel.
    if (!IsXYKind(kind)) {
        switch (keyClass) {
            case ZoCoreKeyClass_Source: return 12300;
            case ZoCoreKeyClass_Destination: return 12305;
            case ZoCoreKeyClass_Macro: return 12310;
            case ZoCoreKeyClass_Noop: return 12315;
            case ZoCoreKeyClass_VirtualMatrix: return 12320;
            default: return std::nullopt;
        }
    }
    switch (keyClass) {
        case ZoCoreKeyClass_VirtualMatrix:
        case ZoCoreKeyClass_SourceIndex:
        case ZoCoreKeyClass_DestinationIndex: return 12300;
        default: return 12315;
    }
}

ScaleFactors ScaleFor(int fontTextHeight) {
    const float s = fontTextHeight >= kLargeFontHeight ? 1.3F : 1.0F;
    // Small fonts take the struct's defaults, not the formula below, which would give 1.4 and 0.8
    // for the margins. Large fonts get 1.7, 1.1 and 1.3.
    if (s == 1.0F) return {};
    return {s + 0.4F, s - 0.2F, s};
}

PanelGeometry GeometryFor(const ScaleFactors& scale, Size bitmap) {
    PanelGeometry g;
    g.mx = static_cast<int>(scale.horizontalMargin * 10.0F);
    g.my = static_cast<int>(scale.verticalMargin * 30.0F);
    g.picture.width = static_cast<int>(static_cast<float>(bitmap.width) * scale.picture);
    // The height follows from the already truncated width, which keeps the picture's proportions;
    // a bitmap of zero width gives height 0 instead of a division by zero. With all factors at
    // 1.0, a 660 by 170 bitmap gives margins of 10 and 30 and a window of 680 by 330.
    g.picture.height = bitmap.width > 0 ? g.picture.width * bitmap.height / bitmap.width : 0;
    g.window = {g.picture.width + 2 * g.mx, g.picture.height + 2 * g.my + 100};
    return g;
}

namespace {

// Scales the picture offset, cutting off fractions, then adds the margin, which GeometryFor has
// already scaled.
Point Place(const Point& p, const PanelGeometry& g, float scale) {
    return {g.mx + static_cast<int>(static_cast<float>(p.x) * scale),
            g.my + static_cast<int>(static_cast<float>(p.y) * scale)};
}

}  // namespace

std::vector<Point> KeyPositions(const PanelVariant& variant, const PanelGeometry& geometry,
                                float pictureScale, int keyCount, int vmKeys, int sourceKeys) {
    std::vector<Point> positions;
    if (keyCount <= 0) return positions;
    const Point first = Place(variant.first, geometry, pictureScale);
    const Point second = Place(variant.second, geometry, pictureScale);
    // Each step is one pixel wider than the distance between the two anchors. On the key panel at
    // scale 1.0 with a margin of 10, the anchors fall at x 28 and 67, so the step is 40 and the
    // second key lands at 68.
    const Point step{second.x - first.x + 1, second.y - first.y};
    if (!variant.xyPanel) {
        Point at = first;
        const Point secondRow = Place(variant.secondRow, geometry, pictureScale);
        for (int i = 0; i < keyCount; ++i) {
            positions.push_back(at);
            // True after the first half of the keys: with 32 keys it holds at i = 15, so key 16
            // opens the second row. An odd count never matches and all keys stay in one row.
            if (2 * i + 2 == keyCount) {
                at = secondRow;
            } else {
                at = {at.x + step.x, at.y + step.y};
            }
        }
        return positions;
    }
    // A row ends after the first v keys and after the first v + s keys.
    const Point rows[3] = {first, Place(variant.sourceRow, geometry, pictureScale),
                           Place(variant.destinationRow, geometry, pictureScale)};
    const int rowStarts[3] = {0, vmKeys, vmKeys + sourceKeys};
    for (int i = 0; i < keyCount; ++i) {
        // Keys beyond the first two groups all go to the destination row, and k restarts at 0 in
        // each row. With 4 VM keys and 8 source keys, key 13 is in row 2 with k = 1.
        const int row = i < vmKeys ? 0 : (i < vmKeys + sourceKeys ? 1 : 2);
        const int k = i - rowStarts[row];
        positions.push_back({rows[row].x + k * step.x, rows[row].y + k * step.y});
    }
    return positions;
}

Point DedicatedButtonPosition(const Rect& label) {
    // Multiplying before dividing keeps precision in integers: a label height of 14 takes off 10,
    // where dividing first would give 9.
    return {label.Right() + 15, label.Bottom() + label.y - label.height * 3 / 4};
}

}  // namespace qv::ui::remap
