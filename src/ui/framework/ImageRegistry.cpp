/*
 * Turns a resource id, or a list and an index, into a drawn picture. The pixmap methods go through
 * Cached, which calls the matching paint method only when Qt's cache lacks that picture at that
 * size. Painting tries the 422 diagrams first, then the picture tables, and falls back to entry 17
 * of the hardware list, so that entry has to exist. The Describe methods use the same lookups but
 * answer an empty string instead of falling back.
 */
#include "ui/framework/ImageRegistry.h"

#include <QPainter>
#include <QPixmapCache>
#include <algorithm>

#include "ui/framework/PictureTables.h"

namespace qv::ui {

namespace {

using pictures::Picture;

// The table of the resource ids, in the order they are looked in.
const Picture* FindResource(int resourceId) {
    // The first table that has the id wins: an id present in both would show the program picture.
    for (const auto* table : {&pictures::ProgramPictures(), &pictures::KeyPanelPictures()}) {
        if (const Picture* picture = pictures::Find(*table, resourceId)) return picture;
    }
    return nullptr;
}

// Null stands for a list number other than 0 or 1; the callers treat it like a table without
// entries.
const std::vector<Picture>* ListTable(int list) {
    switch (list) {
        case 0: return &pictures::HardwareList();
        case 1: return &pictures::VirtualMatrixList();
        default: return nullptr;
    }
}

const Picture* FindListPicture(int list, int index) {
    const std::vector<Picture>* table = ListTable(list);
    return table != nullptr ? pictures::Find(*table, index) : nullptr;
}

// What an id or index without a picture of its own shows.
const Picture& Unknown() { return *pictures::Find(pictures::HardwareList(), 17); }

// Pictures are drawn once per id and size and kept in Qt's pixmap cache: a
// tree of thousands of items asks for a few dozen pictures.
template <class PaintFn>
QPixmap Cached(const QString& key, QSize size, PaintFn paint) {
    QPixmap pixmap;
    // The cache may drop entries when it is full, so a picture can be painted again later; the
    // paint function must give the same result each time.
    if (QPixmapCache::find(key, &pixmap)) return pixmap;
    pixmap = QPixmap(size);
    pixmap.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the pixmap is copied into the cache, as a pixmap
        // should not be shared while it is being painted on.
        QPainter painter(&pixmap);
        paint(painter);
    }
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

QString SizeKey(QSize size) { return QStringLiteral("%1x%2").arg(size.width()).arg(size.height()); }

}  // namespace

void ImageRegistry::Paint(QPainter& painter, int resourceId, QSize size) {
    if (Is422Picture(resourceId)) {
        Paint422Picture(painter, resourceId, size);
        return;
    }
    const Picture* picture = FindResource(resourceId);
    (picture != nullptr ? *picture : Unknown()).draw(painter, QSizeF(size));
}

void ImageRegistry::PaintListImage(QPainter& painter, int list, int index, QSize size) {
    const Picture* picture = FindListPicture(list, index);
    (picture != nullptr ? *picture : Unknown()).draw(painter, QSizeF(size));
}

QPixmap ImageRegistry::Image(int resourceId, QSize size) {
    // A zero or negative side gives a null pixmap, on which a painter could not start.
    if (size.isEmpty()) return QPixmap();
    return Cached(QStringLiteral("qv-image-%1-").arg(resourceId) + SizeKey(size), size,
                  [&](QPainter& painter) { Paint(painter, resourceId, size); });
}

QPixmap ImageRegistry::ListImage(int list, int index, QSize size) {
    if (size.isEmpty()) return QPixmap();
    // The prefix keeps index 17 of a list apart from resource 17, and the dash keeps list 1, index
    // 12 apart from list 11, index 2.
    return Cached(QStringLiteral("qv-list-%1-%2-").arg(list).arg(index) + SizeKey(size), size,
                  [&](QPainter& painter) { PaintListImage(painter, list, index, size); });
}

QIcon ImageRegistry::Icon(int resourceId) {
    QIcon icon;
    // Each size is drawn afresh, so small icons are not scaled down from a large one.
    for (int side : {16, 24, 32, 48}) icon.addPixmap(Image(resourceId, QSize(side, side)));
    return icon;
}

QPixmap ImageRegistry::Splash() { return Image(image_id::kSplash, kSplashSize); }

std::vector<int> ImageRegistry::ResourceIds() {
    std::vector<int> ids;
    for (const auto* table : {&pictures::ProgramPictures(), &pictures::KeyPanelPictures()}) {
        for (const Picture& picture : *table) ids.push_back(picture.id);
    }
    for (int id : {image_id::k422Fanout, image_id::k422PointToPoint, image_id::k422XFanYPTP,
                   image_id::k422XPTPYFan}) {
        ids.push_back(id);
    }
    // The ids come from two tables and a fixed list, so only sorting the whole gives ascending
    // order.
    std::sort(ids.begin(), ids.end());
    return ids;
}

std::vector<int> ImageRegistry::ListIndexes(int list) {
    std::vector<int> indexes;
    if (const std::vector<Picture>* table = ListTable(list)) {
        for (const Picture& picture : *table) indexes.push_back(picture.id);
    }
    std::sort(indexes.begin(), indexes.end());
    return indexes;
}

std::string ImageRegistry::Describe(int resourceId) {
    if (Is422Picture(resourceId)) return "422 configuration diagram";
    const Picture* picture = FindResource(resourceId);
    return picture != nullptr ? picture->what : std::string();
}

std::string ImageRegistry::DescribeListImage(int list, int index) {
    const Picture* picture = FindListPicture(list, index);
    return picture != nullptr ? picture->what : std::string();
}

QRectF ImageRegistry::KeyLegendArea(int resourceId, QSize size) {
    return pictures::KeyLegendArea(resourceId, QSizeF(size));
}

}  // namespace qv::ui
