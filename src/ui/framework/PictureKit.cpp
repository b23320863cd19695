/*
 * Paints small vector pictures with QPainter, from single marks such as a tick or a star up to
 * rack fronts, cards and signal symbols. A caller opens a GridScope, which saves the painter and
 * maps grid units onto the wanted size, then calls the shape functions while that scope lives. The
 * shapes build on Box, EdgeOf and Stroke for a common look, and on At and Part to place points as
 * fractions of a box. SignalMark chooses one drawing per signal and uses the private helpers at
 * the top. Apart from GridScope and SignalMark, the drawing functions leave their last pen and
 * brush set on the painter, so each caller sets its own before drawing more.
 */
#include "ui/framework/PictureKit.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace qv::ui::pictures {

namespace {

// A point of the box, x and y from 0 to 1.
QPointF At(const QRectF& box, double x, double y) {
    // Fractions outside 0 to 1 are not clamped and land beyond the box. With left 10 and width 20,
    // x = 0.75 gives 25.
    return {box.left() + x * box.width(), box.top() + y * box.height()};
}

// The result can be passed on as the box of another shape, which nests the fractions. Values may
// reach past the parent: x = -0.08 with w = 1.16 ends at 1.08, so it sticks out by 8 percent on
// both sides.
QRectF Part(const QRectF& box, double x, double y, double w, double h) {
    return {box.left() + x * box.width(), box.top() + y * box.height(), w * box.width(),
            h * box.height()};
}

// Round caps reach half the pen width past both ends of a line, so strokes that must stay inside a
// box have to end that much earlier.
QPen Stroke(const QColor& colour, double width) {
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

const QColor kLight(255, 255, 255);

// A loudspeaker: magnet and cone.
void Speaker(QPainter& painter, const QRectF& box, const QColor& colour) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    // The shape is flat from 0 to 0.3 and flares out to the full height at 0.75. The right quarter
    // of the box stays empty.
    painter.drawPolygon(QPolygonF({At(box, 0.0, 0.33), At(box, 0.3, 0.33), At(box, 0.75, 0.0),
                                   At(box, 0.75, 1.0), At(box, 0.3, 0.67), At(box, 0.0, 0.67)}));
}

// Sound waves to the right of a speaker.
void Waves(QPainter& painter, const QRectF& box, const QColor& colour, double width, int count) {
    painter.setPen(Stroke(colour, width));
    painter.setBrush(Qt::NoBrush);
    for (int i = 0; i < count; ++i) {
        // The radius follows the height only: the first arc has 0.28 of it, the second 0.50. All
        // arcs share one centre, slightly right of the middle.
        const double r = box.height() * (0.28 + 0.22 * i);
        const QPointF c = At(box, 0.55, 0.5);
        // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock.
        // Starting at -45 degrees and spanning 90 puts the arc evenly around the direction to the
        // right.
        painter.drawArc(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), -45 * 16, 90 * 16);
    }
}

// A monitor of the given aspect (width / height of its screen).
void Monitor(QPainter& painter, const QRectF& box, const QColor& colour, double aspect,
             double width) {
    const double w = box.width();
    // The screen takes at most 78 percent of the height, which keeps room for the stand, and gets
    // lower still if its aspect would make it wider than the box. In a box of 20 by 20 with aspect
    // 4/3 the limits are 15.6 and 15, so the screen is 20 by 15.
    const double h = std::min(box.height() * 0.78, w / aspect);
    const double sw = h * aspect;
    const QRectF screen(box.center().x() - sw / 2, box.top(), sw, h);
    painter.setPen(Stroke(colour, width));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(screen, width * 0.6, width * 0.6);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    const QRectF inner = screen.adjusted(width * 1.4, width * 1.4, -width * 1.4, -width * 1.4);
    // The inset takes 2.8 pen widths off each dimension, so a very small screen would turn into a
    // rectangle of negative size. In that case only the frame is drawn.
    if (inner.width() > 0 && inner.height() > 0) painter.drawRect(inner);
    painter.setPen(Stroke(colour, width));
    // Raised by half the pen width so that the lower edge of the foot's stroke ends on the bottom
    // of the box.
    const double foot = box.bottom() - width / 2;
    painter.drawLine(QPointF(box.center().x(), screen.bottom()), QPointF(box.center().x(), foot));
    painter.drawLine(QPointF(box.center().x() - sw * 0.28, foot),
                     QPointF(box.center().x() + sw * 0.28, foot));
}

// A digital square wave across the box, high and low as the bits say.
void Bits(QPainter& painter, const QRectF& box, const QColor& colour, double width,
          std::initializer_list<int> bits) {
    QPolygonF line;
    const double step = 1.0 / static_cast<double>(bits.size());
    double x = 0;
    int previous = -1;
    for (int bit : bits) {
        const double y = bit != 0 ? 0.15 : 0.85;
        if (previous != -1 && previous != bit) line << At(box, x, previous != 0 ? 0.15 : 0.85);
        // Each bit adds the start and the end of its level. The next bit starts at the same x, so
        // a change of level comes out as a vertical edge. In {0, 1, 0, 0, 1, 0} the step is 1/6,
        // and the first 1 runs at y = 0.15, the high level, from 1/6 to 2/6.
        line << At(box, x, y);
        x += step;
        line << At(box, x, y);
        previous = bit;
    }
    painter.setPen(Stroke(colour, width));
    painter.setBrush(Qt::NoBrush);
    painter.drawPolyline(line);
}

// Upright coloured bars, as the colour components of an RGB signal.
void Bars(QPainter& painter, const QRectF& box, std::initializer_list<QColor> colours,
          std::initializer_list<double> heights) {
    const double n = static_cast<double>(colours.size());
    const double gap = box.width() * 0.08;
    // There is one gap fewer than there are bars, so the row fills the box exactly. Three bars in
    // a width of 100 have gaps of 8 and are (100 - 16) / 3 = 28 wide.
    const double w = (box.width() - gap * (n - 1)) / n;
    double x = box.left();
    auto height = heights.begin();
    painter.setPen(Stroke(QColor(20, 20, 20), box.width() * 0.05));
    for (const QColor& colour : colours) {
        // A bar without an entry in heights gets the full height, so that list may be shorter than
        // the colours. Bars stand on the bottom of the box.
        const double h = box.height() * (height != heights.end() ? *height++ : 1.0);
        painter.setBrush(colour);
        painter.drawRect(QRectF(x, box.bottom() - h, w, h));
        x += w + gap;
    }
}

// Small round speakers placed around a listener, as a surround layout.
void Surround(QPainter& painter, const QRectF& box, const QColor& colour, int around) {
    const QPointF c = box.center();
    const double r = box.width() * 0.42;
    // This is a radius, not a diameter. Ring and dot together reach 0.42 + 0.12 = 0.54 of the
    // width from the centre, a little past the edge of a square box.
    const double dot = box.width() * 0.12;
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    // As y grows downwards, -pi/2 points to the top and growing angles run clockwise. Five
    // speakers stand 72 degrees apart, the first at the top.
    for (int i = 0; i < around; ++i) {
        // Evenly spread, starting at the front centre.
        const double angle = -std::numbers::pi / 2 + 2 * std::numbers::pi * i / around;
        painter.drawEllipse(QPointF(c.x() + r * std::cos(angle), c.y() + r * std::sin(angle)), dot,
                            dot);
    }
    // The low-frequency speaker in the middle, square.
    painter.drawRect(QRectF(c.x() - dot * 1.1, c.y() - dot * 1.1, dot * 2.2, dot * 2.2));
}

}  // namespace

QColor Ink() { return QColor(38, 44, 54); }

QColor EdgeOf(const QColor& fill) {
    // A factor of 230 divides the HSV value by 2.3 and keeps hue and saturation, so a fill of
    // value 1.0 gets an edge of about 0.43.
    QColor edge = fill.darker(230);
    if (edge.valueF() > 0.45) edge = edge.darker(160);
    return edge;
}

GridScope::GridScope(QPainter& painter, QSizeF size, double grid) : painter_(painter) {
    // Paired with the restore in the destructor. The painter is held by reference and must outlive
    // the scope, and further saves made inside the scope have to be restored before it ends.
    painter_.save();
    painter_.setRenderHint(QPainter::Antialiasing);
    painter_.setRenderHint(QPainter::SmoothPixmapTransform);
    // The shapes' edges lie on whole grid units. Where an outline comes out
    // an odd number of pixels wide (one pixel at 16), they are moved by half
    // a pixel so that the outline covers whole pixels instead of smearing
    // over two.
    const long outline = std::lround(kLine * size.width() / grid);
    // With a grid of 32, a size of 16 gives an outline of 1 and is shifted, 32 gives 2 and is not,
    // 48 gives 3 and is shifted. The shift must come before the scale, because afterwards 0.5
    // would mean half a grid unit instead of half a pixel.
    if (outline % 2 == 1) painter_.translate(0.5, 0.5);
    painter_.scale(size.width() / grid, size.height() / grid);
}

GridScope::~GridScope() { painter_.restore(); }

void Box(QPainter& painter, const QRectF& rect, const QColor& fill, double radius, double line) {
    // The gradient is tied to the corners of the rectangle, so the shading always spans its full
    // height, whatever the size. The outline is centred on the rectangle's edge and reaches half
    // of line outside it.
    QLinearGradient shade(rect.topLeft(), rect.bottomLeft());
    shade.setColorAt(0, fill.lighter(125));
    shade.setColorAt(1, fill);
    painter.setPen(Stroke(EdgeOf(fill), line));
    painter.setBrush(shade);
    painter.drawRoundedRect(rect, radius, radius);
}

void Disc(QPainter& painter, QPointF centre, double radius, const QColor& fill, double line) {
    painter.setPen(Stroke(EdgeOf(fill), line));
    painter.setBrush(fill);
    painter.drawEllipse(centre, radius, radius);
}

void Arrow(QPainter& painter, QPointF from, QPointF to, const QColor& colour, double width,
           double head) {
    const double dx = to.x() - from.x();
    const double dy = to.y() - from.y();
    const double length = std::hypot(dx, dy);
    // Equal end points give no direction, and the divisions below would be by zero, so nothing is
    // drawn.
    if (length <= 0) return;
    const double ux = dx / length;
    const double uy = dy / length;
    // The shaft stops at the base of the head, and its flat cap does not run past that point. A
    // shaft drawn up to the target would blunt the tip with its own width.
    const QPointF base(to.x() - ux * head, to.y() - uy * head);
    painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    painter.drawLine(from, base);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    const double spread = head * 0.75;
    // (-uy, ux) is the direction turned by a quarter, so the two base corners lie on either side
    // of the shaft. From (0, 0) to (20, 0) with a head of 5, the base is (15, 0) and the corners
    // are (15, 3.75) and (15, -3.75).
    painter.drawPolygon(QPolygonF({to, QPointF(base.x() - uy * spread, base.y() + ux * spread),
                                   QPointF(base.x() + uy * spread, base.y() - ux * spread)}));
}

void Badge(QPainter& painter, const QColor& fill, QPointF centre, double radius) {
    painter.setPen(Stroke(kLight, 1.5));
    painter.setBrush(fill);
    painter.drawEllipse(centre, radius, radius);
    // The dark ring is drawn second and covers the outer part of the light one. At radius 7 the
    // light ring shows from 6.25 to 7.25 and the dark one from there to 8.25, which sets the badge
    // off from both light and dark pictures below it.
    painter.setPen(Stroke(EdgeOf(fill), 1.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(centre, radius + 0.75, radius + 0.75);
}

QColor SignalColour(Signal signal) {
    switch (signal) {
        case Signal::Audio: return {46, 158, 79};
        case Signal::Stereo: return {22, 128, 112};
        case Signal::StereoPair: return {17, 110, 96};
        case Signal::Mono: return {84, 170, 60};
        case Signal::Audio4: return {60, 140, 50};
        case Signal::Audio51: return {34, 120, 70};
        case Signal::Audio71: return {24, 104, 60};
        case Signal::Video: return {47, 111, 214};
        case Signal::Composite: return {40, 92, 180};
        case Signal::Sync: return {118, 104, 176};
        case Signal::Wideband: return {142, 68, 173};
        // These four share one dark grey and are told apart by the bars that SignalMark draws for
        // them.
        case Signal::RGsB:
        case Signal::RGBS:
        case Signal::RGBHV:
        case Signal::RGBHVAudio: return {62, 66, 74};
        case Signal::Unspecified: return {128, 134, 144};
        case Signal::SerialDigital: return {230, 126, 34};
        case Signal::SDVideo: return {211, 96, 0};
        case Signal::HDVideo: return {192, 57, 43};
        case Signal::DVI: return {92, 112, 132};
        case Signal::Rs422: return {141, 102, 84};
        case Signal::QJ: return {0, 150, 186};
        case Signal::HDMI: return {44, 62, 80};
        case Signal::Lintro: return {194, 24, 91};
    }
    // Reached only by a value that is none of the enumerators, which gets the same grey as
    // Unspecified. Since the switch has no default, compilers can warn when a new signal is not
    // handled.
    return {128, 134, 144};
}

void SignalMark(QPainter& painter, Signal signal, const QRectF& box) {
    // The helpers change pen and brush freely, and the restore at the end gives the caller its own
    // state back. Only the mark is painted here, so the caller fills the background first,
    // normally with SignalColour.
    painter.save();
    const double w = box.width();
    // The strokes grow with the mark, but the minimum of 1.2 takes over for boxes narrower than
    // 7.5 units, where 16 percent would be too thin to see well.
    const double line = std::max(1.2, w * 0.16);
    switch (signal) {
        case Signal::Audio:
            Speaker(painter, Part(box, 0.0, 0.1, 0.7, 0.8), kLight);
            Waves(painter, Part(box, 0.35, 0.1, 0.65, 0.8), kLight, line * 0.8, 1);
            break;
        case Signal::Mono: Speaker(painter, Part(box, 0.15, 0.05, 0.8, 0.9), kLight); break;
        case Signal::Stereo:
            Speaker(painter, Part(box, 0.0, 0.1, 0.6, 0.8), kLight);
            Waves(painter, Part(box, 0.25, 0.05, 0.75, 0.9), kLight, line * 0.7, 2);
            break;
        case Signal::StereoPair: {
            Speaker(painter, Part(box, 0.0, 0.15, 0.45, 0.7), kLight);
            // The right speaker mirrored.
            painter.save();
            // Translation and negative scale together map x to left + right - x, which mirrors
            // about the middle of the box. In a box from 4 to 20 the speaker at 4 to 11.2 lands at
            // 12.8 to 20. The inner save and restore confine the mirroring to this one speaker.
            painter.translate(box.left() + box.right(), 0);
            painter.scale(-1, 1);
            Speaker(painter, Part(box, 0.0, 0.15, 0.45, 0.7), kLight);
            painter.restore();
            break;
        }
        case Signal::Audio4: {
            // Four level bars.
            const double heights[] = {0.6, 0.95, 0.75, 0.45};
            painter.setPen(Qt::NoPen);
            painter.setBrush(kLight);
            for (int i = 0; i < 4; ++i) {
                // The top is 1 minus the height, so all four bars stand on the bottom of the box.
                // They start at 0.02 and the last ends at 0.95.
                painter.drawRect(Part(box, 0.02 + i * 0.25, 1.0 - heights[i], 0.18, heights[i]));
            }
            break;
        }
        case Signal::Audio51: Surround(painter, box, kLight, 5); break;
        case Signal::Audio71: Surround(painter, box, kLight, 7); break;
        case Signal::Video: Monitor(painter, box, kLight, 4.0 / 3.0, line * 0.8); break;
        case Signal::Composite: {
            // A phono plug with the yellow ring of composite video.
            const QPointF c = box.center();
            painter.setPen(Stroke(kLight, line * 0.6));
            painter.setBrush(QColor(250, 204, 40));
            painter.drawEllipse(c, w * 0.45, w * 0.45);
            painter.setBrush(kLight);
            painter.setPen(Qt::NoPen);
            painter.drawEllipse(c, w * 0.16, w * 0.16);
            break;
        }
        case Signal::Sync: Bits(painter, box, kLight, line, {0, 1, 0, 0, 1, 0}); break;
        case Signal::Wideband: {
            QPainterPath wave;
            wave.moveTo(At(box, 0, 0.5));
            // Two full periods in 24 straight pieces, twelve to a period. The sine is subtracted
            // because y grows downwards: the wave rises first and reaches its top, y = 0.1, at i =
            // 3.
            for (int i = 1; i <= 24; ++i) {
                const double x = i / 24.0;
                wave.lineTo(At(box, x, 0.5 - 0.4 * std::sin(x * 2 * std::numbers::pi * 2)));
            }
            painter.setPen(Stroke(kLight, line));
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(wave);
            break;
        }
        case Signal::Unspecified: {
            // A plain plug: a ring with its pin.
            painter.setPen(Stroke(kLight, line));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(box.center(), w * 0.36, w * 0.36);
            painter.setPen(Qt::NoPen);
            painter.setBrush(kLight);
            painter.drawEllipse(box.center(), w * 0.12, w * 0.12);
            break;
        }
        case Signal::SerialDigital: Bits(painter, box, kLight, line, {1, 0, 1, 1, 0, 1}); break;
        case Signal::SDVideo:
            Monitor(painter, Part(box, 0.1, 0, 0.8, 1), kLight, 4.0 / 3.0, line * 0.8);
            break;
        case Signal::HDVideo:
            // The box is wider than the one given, so that the flat 16:9 screen does not look
            // small beside the 4:3 one, which gets only 80 percent of the width.
            Monitor(painter, Part(box, -0.08, 0.1, 1.16, 0.9), kLight, 16.0 / 9.0, line * 0.8);
            break;
        case Signal::DVI: {
            // The wide plug: a block of pins and the flat blade beside it.
            const QRectF body = Part(box, 0.0, 0.2, 0.72, 0.6);
            painter.setPen(Stroke(kLight, line * 0.6));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(body);
            painter.setPen(Qt::NoPen);
            painter.setBrush(kLight);
            for (int row = 0; row < 2; ++row) {
                for (int col = 0; col < 3; ++col) {
                    // The pin positions are fractions of the body, not of the whole box: columns
                    // at 0.22, 0.50 and 0.78, rows at 0.33 and 0.69.
                    painter.drawEllipse(At(body, 0.22 + col * 0.28, 0.33 + row * 0.36), w * 0.05,
                                        w * 0.05);
                }
            }
            painter.drawRect(Part(box, 0.8, 0.38, 0.2, 0.24));
            break;
        }
        // The shell is given the signal's own colour. DSub lightens it for the face and darkens it
        // for the outline, so the mark still stands out on a background of that colour.
        case Signal::Rs422: DSub(painter, Part(box, 0, 0.15, 1, 0.7), SignalColour(signal)); break;
        case Signal::QJ: {
            // A coil of fibre with its loose end.
            painter.setPen(Stroke(kLight, line * 0.8));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(At(box, 0.42, 0.45), w * 0.34, w * 0.34);
            painter.drawEllipse(At(box, 0.42, 0.45), w * 0.16, w * 0.16);
            painter.drawLine(At(box, 0.7, 0.7), At(box, 1.0, 1.0));
            break;
        }
        case Signal::HDMI: {
            // The HDMI plug face: wide at the top, its lower corners cut.
            painter.setPen(Stroke(kLight, line * 0.7));
            painter.setBrush(Qt::NoBrush);
            painter.drawPolygon(QPolygonF({At(box, 0.0, 0.25), At(box, 1.0, 0.25),
                                           At(box, 1.0, 0.55), At(box, 0.82, 0.78),
                                           At(box, 0.18, 0.78), At(box, 0.0, 0.55)}));
            painter.setPen(Qt::NoPen);
            painter.setBrush(kLight);
            painter.drawRect(Part(box, 0.2, 0.42, 0.6, 0.14));
            break;
        }
        case Signal::Lintro: {
            // Two links of a chain.
            painter.setPen(Stroke(kLight, line * 0.8));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(Part(box, 0.0, 0.3, 0.6, 0.4), w * 0.2, w * 0.2);
            painter.drawRoundedRect(Part(box, 0.4, 0.3, 0.6, 0.4), w * 0.2, w * 0.2);
            break;
        }
        case Signal::RGsB:
            // The green bar alone has the full height, which distinguishes this mark from the
            // three equal bars of RGBHVAudio.
            Bars(painter, box, {QColor(230, 50, 50), QColor(50, 200, 70), QColor(60, 110, 240)},
                 {0.8, 1.0, 0.8});
            break;
        case Signal::RGBS:
            // A fourth, pale and shorter bar follows the three colours; RGBHV has two of them. The
            // heights are matched to the colours by position, so both lists have to be changed
            // together.
            Bars(painter, box,
                 {QColor(230, 50, 50), QColor(50, 200, 70), QColor(60, 110, 240), QColor(235, 235, 235)},
                 {1.0, 1.0, 1.0, 0.6});
            break;
        case Signal::RGBHV:
            Bars(painter, box,
                 {QColor(230, 50, 50), QColor(50, 200, 70), QColor(60, 110, 240), QColor(235, 235, 235),
                  QColor(235, 235, 235)},
                 {1.0, 1.0, 1.0, 0.55, 0.55});
            break;
        case Signal::RGBHVAudio:
            Bars(painter, Part(box, 0, 0, 0.62, 1),
                 {QColor(230, 50, 50), QColor(50, 200, 70), QColor(60, 110, 240)}, {1.0, 1.0, 1.0});
            Speaker(painter, Part(box, 0.68, 0.3, 0.34, 0.5), kLight);
            break;
    }
    painter.restore();
}

QRectF Chassis(QPainter& painter, double top, double bottom, const QColor& colour) {
    // Mounting ears with their holes.
    for (double x : {0.75, 27.25}) {
        // The ears span 0.75 to 4.75 and 27.25 to 31.25. With half of their 1.5 outline added they
        // fill the 32 unit grid exactly from 0 to 32. A tall chassis keeps ears of 10 units, a
        // lower one gets ears of its own height.
        const QRectF ear(x, top, 4.0, std::min(bottom - top, 10.0));
        Box(painter, ear, QColor(150, 156, 166), 1.0, 1.5);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Ink());
        painter.drawEllipse(QPointF(ear.center().x(), ear.top() + 3), 0.9, 0.9);
    }
    // Drawn after the ears because it covers their inner 1.25 units, which makes them look fixed
    // behind the front.
    const QRectF front(3.5, top, 25.0, bottom - top);
    Box(painter, front, colour, 1.5);
    // Half of the outline takes 1 of the 2.5 units, so contents keep 1.5 units clear of it. The
    // chassis must be more than 5 units high for the answered rectangle to have any height.
    return front.adjusted(2.5, 2.5, -2.5, -2.5);
}

void Crosspoints(QPainter& painter, const QRectF& area, int lines, const QColor& line,
                 const QColor& lit) {
    // Dividing by lines + 1 keeps every line off the border of the area. Four lines in a width of
    // 20 lie at 4, 8, 12 and 16.
    const double stepX = area.width() / (lines + 1);
    const double stepY = area.height() / (lines + 1);
    painter.setPen(QPen(line, 1.2));
    for (int i = 1; i <= lines; ++i) {
        painter.drawLine(QPointF(area.left(), area.top() + i * stepY),
                         QPointF(area.right(), area.top() + i * stepY));
        painter.drawLine(QPointF(area.left() + i * stepX, area.top()),
                         QPointF(area.left() + i * stepX, area.bottom()));
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(lit);
    // The smaller step decides, so dots stay round and apart in an area that is not square: a
    // diameter is 0.84 of that step.
    const double dot = std::min(stepX, stepY) * 0.42;
    for (int i = 1; i <= lines; ++i) {
        // One lit crosspoint per row: the routes of the matrix.
        const int column = lines + 1 - i;
        painter.drawEllipse(QPointF(area.left() + column * stepX, area.top() + i * stepY), dot, dot);
    }
}

void Sockets(QPainter& painter, const QRectF& area, int columns, int rows, const QColor& colour) {
    const double stepX = area.width() / columns;
    const double stepY = area.height() / rows;
    // The area is split into equal cells with a socket in the middle of each. A radius of 0.34 of
    // the smaller step leaves about a third of it free between neighbours.
    const double r = std::min(stepX, stepY) * 0.34;
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < columns; ++col) {
            painter.drawEllipse(QPointF(area.left() + (col + 0.5) * stepX,
                                        area.top() + (row + 0.5) * stepY),
                                r, r);
        }
    }
}

QRectF Card(QPainter& painter, const QColor& colour) {
    // The gold fingers of the edge connector.
    const QRectF edge(11, 24, 10, 5.5);
    painter.setPen(Stroke(QColor(140, 100, 10), 1.0));
    painter.setBrush(QColor(232, 186, 60));
    painter.drawRect(edge);
    painter.setPen(QPen(QColor(140, 100, 10), 0.8));
    // Draws dividers at 13.5, 16 and 18.5. The loop stops before 21, the connector's right edge,
    // so there are four fingers of 2.5 units each.
    for (double x = 13.5; x < 21; x += 2.5) painter.drawLine(QPointF(x, 25), QPointF(x, 29.5));
    // Painted after the connector, whose top at 24 disappears under the card's lower edge at 25.
    // The position is fixed in units of the 32 grid, and the answered face runs from (10, 4) to
    // (22, 23).
    const QRectF card(8, 2, 16, 23);
    Box(painter, card, colour, 1.5);
    return card.adjusted(2, 2, -2, -2);
}

void Folder(QPainter& painter, const QColor& colour) {
    const QColor back = colour.darker(115);
    // The edge is taken from colour rather than from the darker back, so the back has the same
    // outline as the front that Box draws over it. Only the tab and the strip above y = 12 stay
    // visible.
    painter.setPen(Stroke(EdgeOf(colour), kLine));
    painter.setBrush(back);
    painter.drawPolygon(QPolygonF({QPointF(2, 7), QPointF(11, 7), QPointF(14, 10), QPointF(30, 10),
                                   QPointF(30, 27), QPointF(2, 27)}));
    Box(painter, QRectF(2, 12, 28, 15), colour, 1.0);
}

void Keypad(QPainter& painter, const QRectF& face, int columns, int rows,
            std::initializer_list<QColor> rowColours) {
    Box(painter, face, QColor(214, 219, 226), 2.0);
    const QRectF keys = face.adjusted(2.5, 2.5, -2.5, -2.5);
    const double stepX = keys.width() / columns;
    const double stepY = keys.height() / rows;
    // Half of the gap goes on each side of a key, so neighbours are a whole gap apart and the
    // outer keys keep half a gap from the border.
    const double gap = std::min(stepX, stepY) * 0.22;
    const QColor* colours = rowColours.begin();
    const int count = static_cast<int>(rowColours.size());
    for (int row = 0; row < rows; ++row) {
        // Three rows with two colours use the first, the second and the first again. The list
        // needs at least one colour, because the row is taken modulo its size.
        const QColor& colour = colours[row % count];
        painter.setPen(QPen(EdgeOf(colour), 0.8));
        painter.setBrush(colour);
        for (int col = 0; col < columns; ++col) {
            painter.drawRect(QRectF(keys.left() + col * stepX + gap / 2,
                                    keys.top() + row * stepY + gap / 2, stepX - gap, stepY - gap));
        }
    }
}

void Display(QPainter& painter, const QRectF& rect) {
    painter.setPen(Stroke(Ink(), 1.2));
    painter.setBrush(QColor(120, 200, 220));
    painter.drawRect(rect);
    painter.setPen(QPen(QColor(20, 70, 90), 1.0));
    const double y = rect.center().y();
    painter.drawLine(QPointF(rect.left() + 1.5, y), QPointF(rect.right() - 1.5, y));
}

void Chip(QPainter& painter, const QRectF& rect) {
    painter.setPen(QPen(QColor(200, 200, 200), 1.0));
    // The legs are drawn as whole lines through the chip at a quarter, half and three quarters of
    // each side. The body painted afterwards hides all but the stubs that stick out, so it has to
    // come last.
    for (int i = 1; i <= 3; ++i) {
        const double x = rect.left() + i * rect.width() / 4;
        const double y = rect.top() + i * rect.height() / 4;
        painter.drawLine(QPointF(x, rect.top() - 1.5), QPointF(x, rect.bottom() + 1.5));
        painter.drawLine(QPointF(rect.left() - 1.5, y), QPointF(rect.right() + 1.5, y));
    }
    painter.setPen(Stroke(QColor(200, 200, 200), 0.8));
    painter.setBrush(QColor(30, 32, 36));
    painter.drawRect(rect);
}

void DSub(QPainter& painter, const QRectF& rect, const QColor& shell) {
    const double w = rect.width();
    const double h = rect.height();
    painter.setPen(Stroke(EdgeOf(shell), std::max(1.0, w * 0.07)));
    painter.setBrush(shell.lighter(140));
    // The lower corners are drawn in by 14 percent on each side, which gives the face its slanted
    // ends. The outline above is never thinner than 1 unit.
    painter.drawPolygon(QPolygonF({At(rect, 0, 0), At(rect, 1, 0), At(rect, 0.86, 1), At(rect, 0.14, 1)}));
    painter.setPen(Qt::NoPen);
    painter.setBrush(Ink());
    const double pin = std::min(w, h) * 0.08;
    // Five pins stand above four, both rows with a pitch of 0.16. The lower row starts at 0.26,
    // half a pitch further in, so its pins sit between the upper ones.
    for (int i = 0; i < 5; ++i) painter.drawEllipse(At(rect, 0.18 + i * 0.16, 0.32), pin, pin);
    for (int i = 0; i < 4; ++i) painter.drawEllipse(At(rect, 0.26 + i * 0.16, 0.7), pin, pin);
}

void QuestionMark(QPainter& painter, const QRectF& box, const QColor& colour, double width) {
    QPainterPath hook;
    const double r = box.width() * 0.32;
    const QPointF c = At(box, 0.5, 0.3);
    // Moves to the start of the arc first; otherwise arcTo would join the path's origin to it with
    // a stray line. The hook starts at 160 degrees, on the left just above the middle, and the
    // negative sweep of 220 runs clockwise over the top to -60 degrees, at the lower right, from
    // where the lines lead to the stem.
    hook.arcMoveTo(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), 160);
    hook.arcTo(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), 160, -220);
    hook.lineTo(At(box, 0.5, 0.62));
    hook.lineTo(At(box, 0.5, 0.7));
    painter.setPen(Stroke(colour, width));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(hook);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawEllipse(At(box, 0.5, 0.9), width * 0.65, width * 0.65);
}

void Star(QPainter& painter, QPointF centre, double outer, const QColor& fill) {
    QPolygonF star;
    // Ten corners 36 degrees apart alternate between the outer radius and 0.45 of it. Even ones
    // are the points, and the first points straight up.
    for (int i = 0; i < 10; ++i) {
        const double r = i % 2 == 0 ? outer : outer * 0.45;
        const double angle = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
        star << QPointF(centre.x() + r * std::cos(angle), centre.y() + r * std::sin(angle));
    }
    painter.setPen(Stroke(EdgeOf(fill), 1.2));
    painter.setBrush(fill);
    painter.drawPolygon(star);
}

void Tick(QPainter& painter, const QRectF& box, const QColor& colour, double width) {
    painter.setPen(Stroke(colour, width));
    painter.setBrush(Qt::NoBrush);
    // The end points keep away from the border so that the round caps, half a pen width long, have
    // room there.
    painter.drawPolyline(QPolygonF({At(box, 0.1, 0.55), At(box, 0.4, 0.85), At(box, 0.9, 0.15)}));
}

void Exclamation(QPainter& painter, const QRectF& box, const QColor& colour, double width) {
    painter.setPen(Stroke(colour, width));
    painter.drawLine(At(box, 0.5, 0.1), At(box, 0.5, 0.6));
    // Without a pen the dot measures exactly 1.2 stroke widths across. In a box 10 high with a
    // width of 2, the stroke's cap ends at 7 and the dot starts at 7.6, so the gap closes if width
    // grows much faster than the box.
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawEllipse(At(box, 0.5, 0.88), width * 0.6, width * 0.6);
}

}  // namespace qv::ui::pictures
