// The four 422 configuration pictures. X-Ports 1-4 stand on the left,
// Y-Ports 1-4 on the right. The controller signal runs from the X-Ports to
// the Y-Ports (blue), the device status signal back (orange). A signal in
// point-to-point mode joins port n to port n; in fan mode port 1 alone is
// joined to all four ports across, and the paths of ports 2-4 are cut.

#include <QColor>
#include <QFont>
#include <QLineF>
#include <QPainter>
#include <QPolygonF>
#include <cmath>

#include "ui/dialogs/logic/VMSettingsTexts.h"
#include "ui/framework/ImageRegistry.h"

namespace qv::ui {

namespace {

namespace T = ui_text::vm_settings;

// One row per picture. The two flags are independent, so four rows cover all their combinations.
// The name is the title drawn at the top and is read as UTF-8.
struct Layout422 {
    int id;
    const char* name;
    bool controllerFans;
    bool statusFans;
    QColor background;
};

// Decides which ids count as 422 pictures, for the test and for the painting alike. The table is
// static, so the returned pointer stays valid; an unknown id gives null.
const Layout422* FindLayout(int resourceId) {
    static const Layout422 kLayouts[] = {
        {image_id::k422PointToPoint, T::k422PointToPoint, false, false, QColor(222, 232, 246)},
        {image_id::k422Fanout, T::k422Fanout, true, true, QColor(248, 238, 200)},
        {image_id::k422XFanYPTP, T::k422XFanYPTP, true, false, QColor(218, 242, 218)},
        {image_id::k422XPTPYFan, T::k422XPTPYFan, false, true, QColor(246, 222, 236)},
    };
    for (const Layout422& layout : kLayouts) {
        if (layout.id == resourceId) return &layout;
    }
    return nullptr;
}

// The drawing's own coordinates; the painter scales them to the size asked.
constexpr double kWidth = 231;
constexpr double kHeight = 150;
constexpr double kBoxWidth = 50;
constexpr double kBoxHeight = 20;
constexpr double kLeftX = 4;
// Mirrors the left column with the same margin of 4: 231 - 4 - 50 = 177. The left boxes end at 54,
// so 123 units remain for the paths.
constexpr double kRightX = kWidth - 4 - kBoxWidth;
constexpr double kFirstRowY = 22;
// A box of 20 and a gap of 6. The fourth box ends at 22 + 78 + 20 = 120, above the legend at 138.
constexpr double kRowStep = 26;
// Controller paths run this far above the row's centre and status paths this far below, so the two
// stay 8 units apart.
constexpr double kPathOffset = 4;
constexpr double kStubLength = 22;
constexpr int kPorts = 4;

const QColor kControllerColour(30, 80, 200);
const QColor kStatusColour(215, 110, 0);
const QColor kCutColour(200, 0, 0);

// Ports count from 0 here: port 0 gives 32 and port 3 gives 110.
double RowCentre(int port) { return kFirstRowY + port * kRowStep + kBoxHeight / 2; }

void Arrow(QPainter& painter, QPointF from, QPointF to, const QColor& colour) {
    painter.setPen(QPen(colour, 1.4));
    painter.drawLine(from, to);
    // Runs from the tip back to the start, so the angle points along the shaft and the head's
    // corners fall behind the tip. The minus signs before dy and the sines allow for y growing
    // downwards. For an arrow pointing right the angle is pi, and the corners lie about 5.4 units
    // back and 2.6 to either side.
    const QLineF line(to, from);
    const double angle = std::atan2(-line.dy(), line.dx());
    const double spread = 0.45;
    const double length = 6;
    const QPointF left = to + QPointF(std::cos(angle + spread) * length,
                                      -std::sin(angle + spread) * length);
    const QPointF right = to + QPointF(std::cos(angle - spread) * length,
                                       -std::sin(angle - spread) * length);
    painter.setBrush(colour);
    painter.drawPolygon(QPolygonF({to, left, right}));
    painter.setBrush(Qt::NoBrush);
}

// A path that leaves the port and stops at a cut mark.
void CutStub(QPainter& painter, QPointF from, double direction, const QColor& colour) {
    const QPointF end = from + QPointF(direction * kStubLength, 0);
    painter.setPen(QPen(colour, 1.4));
    painter.drawLine(from, end);
    painter.setPen(QPen(kCutColour, 1.6));
    // Two parallel slashes, 4 units apart, with the first one centred on the stub's end.
    for (double dx : {0.0, 4.0}) {
        const QPointF mark = end + QPointF(direction * dx, 0);
        painter.drawLine(mark + QPointF(-2, 5), mark + QPointF(2, -5));
    }
}

void PortBox(QPainter& painter, double x, int port, const QString& kind) {
    const QRectF box(x, kFirstRowY + port * kRowStep, kBoxWidth, kBoxHeight);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(QColor(250, 250, 250));
    painter.drawRect(box);
    painter.setBrush(Qt::NoBrush);
    painter.drawText(box, Qt::AlignCenter, kind + QString::number(port + 1));
}

}  // namespace

// True for exactly the ids that Paint422Picture can draw, since both ask FindLayout.
bool Is422Picture(int resourceId) { return FindLayout(resourceId) != nullptr; }

QPixmap Paint422Picture(int resourceId, QSize size) {
    QPixmap pixmap(size);
    // A new pixmap has undefined content. For an unknown id the other overload draws nothing, and
    // this fill makes the result plain white.
    pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    Paint422Picture(painter, resourceId, size);
    return pixmap;
}

void Paint422Picture(QPainter& painter, int resourceId, QSize size) {
    const Layout422* layout = FindLayout(resourceId);
    // Leaves before save, so the early return needs no matching restore.
    if (layout == nullptr) return;
    painter.save();
    // The size is in the caller's units, so this fill has to come before the scaling below.
    painter.fillRect(QRect(QPoint(0, 0), size), layout->background);
    painter.setRenderHint(QPainter::Antialiasing);
    // Width and height scale separately, so a size of another shape stretches the drawing: 462 by
    // 150 doubles it sideways only. Fonts and pen widths set from here on are in drawing units and
    // scale too.
    painter.scale(size.width() / kWidth, size.height() / kHeight);
    painter.setPen(QPen(layout->background.darker(170), 1));
    painter.drawRect(QRectF(0.5, 0.5, kWidth - 1, kHeight - 1));

    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(11);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QRectF(0, 2, kWidth, 16), Qt::AlignCenter, QString::fromUtf8(layout->name));

    font.setBold(false);
    font.setPixelSize(9);
    painter.setFont(font);
    for (int port = 0; port < kPorts; ++port) {
        PortBox(painter, kLeftX, port, QStringLiteral("X-Port "));
        PortBox(painter, kRightX, port, QStringLiteral("Y-Port "));
    }

    const double xEdge = kLeftX + kBoxWidth;
    const double yEdge = kRightX;
    for (int port = 0; port < kPorts; ++port) {
        // For port 2 the row's centre is 84, so the controller path runs at 80 and the status path
        // at 88.
        const double controllerY = RowCentre(port) - kPathOffset;
        const double statusY = RowCentre(port) + kPathOffset;
        // Controller signal: X-Port to Y-Port.
        if (!layout->controllerFans) {
            Arrow(painter, {xEdge, controllerY}, {yEdge, controllerY}, kControllerColour);
        } else {
            // Each pass adds one arrow from X-Port 1 at y 28 to this row's Y-Port, so the fan is
            // complete after four passes. Ports after the first also get a stub for their own cut
            // path.
            Arrow(painter, {xEdge, RowCentre(0) - kPathOffset}, {yEdge, controllerY},
                  kControllerColour);
            if (port > 0) CutStub(painter, {xEdge, controllerY}, 1, kControllerColour);
        }
        // Device status signal: Y-Port back to X-Port.
        if (!layout->statusFans) {
            Arrow(painter, {yEdge, statusY}, {xEdge, statusY}, kStatusColour);
        } else {
            // The fan is turned round here: each Y-Port's arrow ends at X-Port 1, at y 36. The
            // stubs still stand at the X-Ports, so their direction stays 1.
            Arrow(painter, {yEdge, statusY}, {xEdge, RowCentre(0) + kPathOffset}, kStatusColour);
            if (port > 0) CutStub(painter, {xEdge, statusY}, 1, kStatusColour);
        }
    }

    // The legend.
    const double legendY = kHeight - 12;
    painter.setPen(QPen(kControllerColour, 1.4));
    painter.drawLine(QPointF(6, legendY), QPointF(20, legendY));
    painter.setPen(Qt::black);
    // Text drawn at a point starts on its baseline, so 3 units down brings the small letters level
    // with the sample line.
    painter.drawText(QPointF(23, legendY + 3), QStringLiteral("controller"));
    painter.setPen(QPen(kStatusColour, 1.4));
    painter.drawLine(QPointF(80, legendY), QPointF(94, legendY));
    painter.setPen(Qt::black);
    painter.drawText(QPointF(97, legendY + 3), QStringLiteral("device status"));
    painter.setPen(QPen(kCutColour, 1.6));
    // Repeats the slashes of CutStub, 4 wide, 10 high and 4 apart; change both together.
    painter.drawLine(QPointF(170, legendY + 5), QPointF(174, legendY - 5));
    painter.drawLine(QPointF(174, legendY + 5), QPointF(178, legendY - 5));
    painter.setPen(Qt::black);
    painter.drawText(QPointF(181, legendY + 3), QStringLiteral("cut"));
    painter.restore();
}

}  // namespace qv::ui
