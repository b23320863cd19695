#pragma once
// The key panels the remapping dialog draws: which variant a controller kind
// takes, the image ids of its picture and key bitmaps, and the pure geometry
// of picture, window and keys.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/Enumerations.h"

namespace qv::ui::remap {

struct Point {
    int x = 0;
    int y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
    int width = 0;
    int height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int Right() const { return x + width; }
    int Bottom() const { return y + height; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// The dialog's look for one controller kind.
struct PanelVariant {
    // 12433 for the 32-key panel (and every kind that is not an X/Y panel),
    // 12435 for the X/Y panels.
    int templateId = 0;
    int backgroundId = 0;
    // Size of the background picture before scaling.
    Size background;
    bool vmCombo = true;
    bool xyPanel = false;
    std::vector<ZoCoreKeyClass> offeredClasses;
    // Placement points in picture coordinates (before scaling). The 32-key
    // panel uses first, second (first row) and secondRow; the X/Y panels use
    // first (first VM key), second (second VM key), sourceRow, destinationRow.
    Point first;
    Point second;
    Point secondRow;
    Point sourceRow;
    Point destinationRow;
    // The "Dedicated" label (12520), in client coordinates before scaling;
    // the dedicated-channel button is placed from it.
    Rect dedicatedLabel;
};

inline constexpr int kTemplateKeyPanel = 12433;
inline constexpr int kTemplateXYPanel = 12435;
// The edge of one key bitmap.
inline constexpr int kKeyEdge = 30;

PanelVariant VariantFor(ZoCoreRootNode kind);
bool IsXYKind(ZoCoreRootNode kind);

// The name the dialog shows for a key class; one blank for a class it does
// not name.
std::string KeyClassName(ZoCoreKeyClass keyClass);

// The first of the three bitmap ids (normal; +1 pressed, +2 focused) of a key
// of that class on that panel kind; none where the panel has no bitmaps for
// the class. Panels that are no X/Y panels take the 32-key panel's set.
std::optional<int> KeyBitmapBase(ZoCoreRootNode kind, ZoCoreKeyClass keyClass);

// Text height at which the dialog counts its font as large.
inline constexpr int kLargeFontHeight = 17;

struct ScaleFactors {
    float horizontalMargin = 1.0F;
    float verticalMargin = 1.0F;
    float picture = 1.0F;
};
ScaleFactors ScaleFor(int fontTextHeight);

struct PanelGeometry {
    // Margins around the picture.
    int mx = 0;
    int my = 0;
    // The picture's rectangle in the client area: (mx, my, w, h).
    Size picture;
    // The window's size.
    Size window;
};
PanelGeometry GeometryFor(const ScaleFactors& scale, Size bitmap);

// Where each of n keys goes (client coordinates): the 32-key panel's two
// rows, or the X/Y panel's three rows of v VM keys, s source keys and the
// rest. Points are in picture coordinates, scaled by the picture scale and
// moved by the margins.
std::vector<Point> KeyPositions(const PanelVariant& variant, const PanelGeometry& geometry,
                                float pictureScale, int keyCount, int vmKeys, int sourceKeys);

// The dedicated-channel button's place from the "Dedicated" label:
// x = right edge + 15, y = bottom + top - 3/4 of the height.
Point DedicatedButtonPosition(const Rect& label);

}  // namespace qv::ui::remap
