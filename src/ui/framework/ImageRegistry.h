#pragma once
#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QRectF>
#include <string>
#include <vector>

class QPainter;

namespace qv::ui {

// Resource ids of the images the desktop shows.
namespace image_id {
inline constexpr int kApplicationIcon = 128;
inline constexpr int kOpenFile = 129;
inline constexpr int kSplash = 231;
inline constexpr int kDefaultNode = 236;
inline constexpr int kDiscover = 234;
inline constexpr int kCommonTasks = 239;
inline constexpr int kNewFile = 57600;
inline constexpr int kSaveFile = 57603;
inline constexpr int kHelpContents = 32790;

// The key remapping dialog's pictures.
inline constexpr int kRemapSourceKey = 12300;
inline constexpr int kRemapDestinationKey = 12305;
inline constexpr int kRemapMacroKey = 12310;
inline constexpr int kRemapNoopKey = 12315;
inline constexpr int kRemapVirtualMatrixKey = 12320;
inline constexpr int kRemapPanel32Key = 12436;
inline constexpr int kRemapPanel8x4 = 12449;
inline constexpr int kRemapPanel8x8 = 102;
inline constexpr int kRemapPanel12x8 = 12448;
inline constexpr int kRemapPassword = 12454;
inline constexpr int kRemapStatusPassword = 12457;
inline constexpr int kRemapStatusEditing = 12458;
}  // namespace image_id

// The program's images by resource id, and the pictures of the two tree
// image lists by index. Every image is drawn in code from one set of shapes
// and colours (PictureKit) and shows what it stands for: a frame, a board,
// a panel, a key, a virtual matrix. An id or index without a picture of its
// own shows the picture of an unknown device.
class ImageRegistry {
public:
    // A picture of the given size.
    static QPixmap Image(int resourceId, QSize size);
    // An icon with the usual sizes.
    static QIcon Icon(int resourceId);
    // Picture index of one of the document's two image lists (0 the
    // hardware tree's, 1 the virtual-matrix tree's).
    static QPixmap ListImage(int list, int index, QSize size);
    // The splash picture, of its fixed size.
    static QPixmap Splash();
    static constexpr QSize kSplashSize{360, 200};

    // The same pictures painted by the given painter into (0, 0, size).
    static void Paint(QPainter& painter, int resourceId, QSize size);
    static void PaintListImage(QPainter& painter, int list, int index, QSize size);

    // The resource ids and the list indexes that have pictures of their own.
    static std::vector<int> ResourceIds();
    static std::vector<int> ListIndexes(int list);
    // What the picture shows; empty for an id or index without a picture
    // of its own.
    static std::string Describe(int resourceId);
    static std::string DescribeListImage(int list, int index);

    // Where a key face of the remapping dialog, drawn at that size, leaves
    // room for the text of what the key does.
    static QRectF KeyLegendArea(int resourceId, QSize size);
};

// --- The 422 configuration pictures (Picture422.cpp) -----------------------------------
namespace image_id {
inline constexpr int k422Fanout = 306;
inline constexpr int k422PointToPoint = 307;
inline constexpr int k422XFanYPTP = 309;
inline constexpr int k422XPTPYFan = 310;
}  // namespace image_id
inline constexpr QSize k422PictureSize{231, 150};
// Whether the id is one of the four 422 configuration pictures, which
// ImageRegistry::Image paints with Paint422Picture: four X-Port and four
// Y-Port connectors joined by the controller and device status paths, cut
// where a path is disconnected, under the configuration's name.
bool Is422Picture(int resourceId);
QPixmap Paint422Picture(int resourceId, QSize size);
void Paint422Picture(QPainter& painter, int resourceId, QSize size);

}  // namespace qv::ui
