#include "ui/framework/ImageRegistry.h"

#include <QColor>
#include <QFont>
#include <QPainter>

namespace qv::ui {

namespace {

QString Glyph(int resourceId) {
    switch (resourceId) {
        case image_id::kApplicationIcon: return QStringLiteral("Qv");
        case image_id::kOpenFile: return QStringLiteral("Op");
        case image_id::kDiscover: return QStringLiteral("Di");
        case image_id::kCommonTasks: return QStringLiteral("?");
        case image_id::kNewFile: return QStringLiteral("N");
        case image_id::kSaveFile: return QStringLiteral("S");
        case image_id::kHelpContents: return QStringLiteral("H");
        default: return QString::number(resourceId);
    }
}

QColor Colour(int resourceId) {
    const int hue = static_cast<int>((static_cast<unsigned>(resourceId) * 47u) % 360u);
    return QColor::fromHsv(hue, 140, 200);
}

}  // namespace

QPixmap ImageRegistry::Image(int resourceId, QSize size) {
    if (Is422Picture(resourceId)) return Paint422Picture(resourceId, size);
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame(0.5, 0.5, size.width() - 1.0, size.height() - 1.0);
    painter.setPen(QPen(Colour(resourceId).darker(160), 1));
    painter.setBrush(Colour(resourceId));
    painter.drawRoundedRect(frame, size.width() / 6.0, size.height() / 6.0);
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(std::max(6, size.height() / 2));
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(frame, Qt::AlignCenter, Glyph(resourceId));
    return pixmap;
}

QPixmap ImageRegistry::ListImage(int list, int index, QSize size) {
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor colour = Colour(1000 + list * 100 + index);
    const QRectF frame(0.5, 0.5, size.width() - 1.0, size.height() - 1.0);
    painter.setPen(QPen(colour.darker(160), 1));
    painter.setBrush(colour);
    // Hardware pictures are boxes, virtual-matrix pictures are discs.
    if (list == 0) {
        painter.drawRect(frame);
    } else {
        painter.drawEllipse(frame);
    }
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(std::max(6, size.height() / 2));
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(frame, Qt::AlignCenter, QString::number(index));
    return pixmap;
}

QIcon ImageRegistry::Icon(int resourceId) {
    QIcon icon;
    for (int side : {16, 24, 32, 48}) icon.addPixmap(Image(resourceId, QSize(side, side)));
    return icon;
}

QPixmap ImageRegistry::Splash() {
    QPixmap pixmap(kSplashSize);
    pixmap.fill(Colour(image_id::kSplash));
    QPainter painter(&pixmap);
    painter.drawPixmap(16, 16, Image(image_id::kApplicationIcon, QSize(64, 64)));
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(32);
    painter.setFont(font);
    painter.drawText(QRect(96, 16, kSplashSize.width() - 112, 64), Qt::AlignVCenter,
                     QStringLiteral("QvTessaly"));
    painter.setPen(Colour(image_id::kSplash).darker(200));
    painter.drawRect(0, 0, kSplashSize.width() - 1, kSplashSize.height() - 1);
    return pixmap;
}

}  // namespace qv::ui
