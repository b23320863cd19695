#pragma once
#include <QIcon>
#include <QPixmap>
#include <QSize>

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
}  // namespace image_id

// The program's images by resource id. The original bitmaps are not
// available: each id paints a deterministic placeholder (a colour of its own
// and a short glyph), the same on every run.
class ImageRegistry {
public:
    // A picture of the given size; an id without a glyph of its own shows
    // its number.
    static QPixmap Image(int resourceId, QSize size);
    // An icon with the usual sizes.
    static QIcon Icon(int resourceId);
    // Picture index of one of the document's two image lists (0 the
    // hardware tree's, 1 the virtual-matrix tree's).
    static QPixmap ListImage(int list, int index, QSize size);
    // The splash picture, of its fixed size.
    static QPixmap Splash();
    static constexpr QSize kSplashSize{360, 200};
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

}  // namespace qv::ui
