// The program's own pictures: its icon, the pictures of the tool bar and of
// Getting Started, the picture of a node with nothing better to show, and
// the splash.

#include <QFont>
#include <QLinearGradient>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>
#include <utility>

#include "app/ZoApp.h"
#include "ui/framework/ImageRegistry.h"
#include "ui/framework/PictureKit.h"
#include "ui/framework/PictureTables.h"

namespace qv::ui::pictures {

namespace {

// The splash writes its own amber (255, 190, 40) for the line under the name instead of using
// kAmber, so a change to kAmber reaches the icon inside the splash but not that line.
const QColor kNavy(26, 56, 110);
const QColor kAmber(255, 190, 40);
const QColor kFolderYellow(240, 196, 72);

// The program's icon: a crosspoint matrix on a dark tile, its routes lit.
void ApplicationIcon(QPainter& p) {
    // The shade runs from y 1 to y 31, the tile's top and bottom edges, so the full range from
    // light to dark falls on the tile.
    QLinearGradient shade(QPointF(0, 1), QPointF(0, 31));
    shade.setColorAt(0, kNavy.lighter(140));
    shade.setColorAt(1, kNavy.darker(130));
    p.setPen(QPen(kNavy.darker(200), 1.5));
    p.setBrush(shade);
    // The tile is set in by one unit to leave room for its outline: half of the 1.5 pen lies
    // outside the path, so the paint reaches from 0.25 to 31.75.
    p.drawRoundedRect(QRectF(1, 1, 30, 30), 6, 6);
    Crosspoints(p, QRectF(4, 4, 24, 24), 3, QColor(150, 190, 255), kAmber);
}

// A blank sheet that serves as the ground for the new-file picture, where a star is painted over
// its lower right corner.
void Page(QPainter& p) {
    p.setPen(QPen(QColor(90, 96, 108), 1.8, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(Qt::white);
    // The outline leaves out the upper right corner, running from (19, 2) straight to (27, 10).
    // The triangle painted next shares that slanted edge and makes it look like a folded corner.
    p.drawPolygon(QPolygonF({QPointF(5, 2), QPointF(19, 2), QPointF(27, 10), QPointF(27, 30),
                             QPointF(5, 30)}));
    p.setBrush(QColor(220, 224, 232));
    p.drawPolygon(QPolygonF({QPointF(19, 2), QPointF(19, 10), QPointF(27, 10)}));
}

// The folder is painted from back to front: back wall, sheet, front flap. Each part covers some of
// the one before, so the order must stay.
void OpenFolder(QPainter& p) {
    p.setPen(QPen(EdgeOf(kFolderYellow), kLine, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(kFolderYellow.darker(118));
    p.drawPolygon(QPolygonF({QPointF(2, 6), QPointF(11, 6), QPointF(14, 9), QPointF(26, 9),
                             QPointF(26, 27), QPointF(2, 27)}));
    // A sheet in the folder.
    p.setPen(QPen(QColor(120, 124, 132), 1.2));
    p.setBrush(Qt::white);
    // The sheet reaches down to y 21, but the flap begins at y 14 and hides most of what lies
    // below that, so the sheet seems to stick out of the folder.
    p.drawRect(QRectF(6, 11, 17, 10));
    QLinearGradient shade(QPointF(0, 14), QPointF(0, 27));
    shade.setColorAt(0, kFolderYellow.lighter(120));
    shade.setColorAt(1, kFolderYellow);
    // The sheet changed the pen, so the folder's edge has to be set again for the flap.
    p.setPen(QPen(EdgeOf(kFolderYellow), kLine, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(shade);
    // The flap shares the bottom corners (2, 27) and (26, 27) with the back wall, while its top
    // edge is shifted right as far as x 31. That slant is what makes the folder look open.
    p.drawPolygon(QPolygonF({QPointF(8, 14), QPointF(31, 14), QPointF(26, 27), QPointF(2, 27)}));
}

// The cut corner from (25, 3) to (29, 7) gives the square the outline of a floppy disk.
void Disk(QPainter& p) {
    const QColor blue(44, 95, 168);
    p.setPen(QPen(EdgeOf(blue), kLine, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(blue);
    p.drawPolygon(QPolygonF({QPointF(3, 3), QPointF(25, 3), QPointF(29, 7), QPointF(29, 29),
                             QPointF(3, 29)}));
    // The shutter and the label.
    Box(p, QRectF(9, 3.5, 14, 9), QColor(200, 206, 214), 0.5, 1.2);
    // Without an outline the slot keeps its exact size of 3 by 5, and in the disk's own blue it
    // looks like a hole through the shutter.
    p.setPen(Qt::NoPen);
    p.setBrush(blue);
    p.drawRect(QRectF(17.5, 5.5, 3, 5));
    Box(p, QRectF(7, 17, 18, 11), QColor(246, 246, 246), 1.0, 1.2);
    p.setPen(QPen(QColor(170, 176, 186), 1.0));
    p.drawLine(QPointF(9.5, 21), QPointF(22.5, 21));
    p.drawLine(QPointF(9.5, 24.5), QPointF(22.5, 24.5));
}

void Book(QPainter& p) {
    const QColor cover(40, 100, 190);
    // The pages' edge below the cover.
    p.setPen(QPen(QColor(120, 124, 132), 1.2));
    p.setBrush(Qt::white);
    // The pages lie 3 units further right and end 3 units lower than the cover, so a white strip
    // stays visible at the right and bottom once the cover is painted.
    p.drawRoundedRect(QRectF(7, 4, 22, 27), 1.5, 1.5);
    Box(p, QRectF(4, 2, 22, 26), cover, 2.0);
    p.setPen(QPen(cover.darker(170), 1.5));
    // The spine line stands 4 units inside the cover's left edge; the question mark starts at x 11
    // to keep clear of it.
    p.drawLine(QPointF(8, 3), QPointF(8, 27));
    QuestionMark(p, QRectF(11, 7, 12, 17), Qt::white, 3.0);
}

// Links come first so that the boxes hide their ends, and the handle comes before the lens so that
// the rim hides where it starts.
void Discover(QPainter& p) {
    // Devices on a network.
    const QPointF nodes[] = {QPointF(6, 7), QPointF(22, 5), QPointF(8, 24)};
    p.setPen(QPen(QColor(90, 96, 108), 1.8));
    p.drawLine(nodes[0], nodes[1]);
    p.drawLine(nodes[0], nodes[2]);
    // The third link ends under the lens, whose centre is (18, 18). The glass has an alpha of 220,
    // so the link still shimmers through.
    p.drawLine(nodes[0], QPointF(16, 16));
    for (const QPointF& node : nodes) Box(p, QRectF(node.x() - 4, node.y() - 3.5, 8, 7), QColor(74, 111, 165), 1.0, 1.5);
    // The magnifying glass looking at them.
    p.setPen(QPen(QColor(60, 40, 20), 4.0, Qt::SolidLine, Qt::RoundCap));
    // The handle starts about 7.1 units from the lens centre, just inside the radius of 7.5, so no
    // gap shows between rim and handle.
    p.drawLine(QPointF(23, 23), QPointF(29.5, 29.5));
    // The gradient's centre is one unit up and left of the lens centre, which puts the highlight
    // off the middle and makes the glass look curved.
    QRadialGradient glass(QPointF(17, 17), 8);
    glass.setColorAt(0, QColor(230, 244, 255, 220));
    glass.setColorAt(1, QColor(170, 210, 245, 220));
    p.setPen(QPen(QColor(70, 76, 86), 2.5));
    p.setBrush(glass);
    p.drawEllipse(QPointF(18, 18), 7.5, 7.5);
}

void Checklist(QPainter& p) {
    // A clipboard with ticked tasks.
    Box(p, QRectF(4, 4, 24, 27), QColor(170, 120, 70), 2.0);
    p.setPen(QPen(QColor(120, 124, 132), 1.0));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(7, 7, 18, 21));
    Box(p, QRectF(11, 2, 10, 5), QColor(150, 156, 166), 1.0, 1.2);
    for (int i = 0; i < 3; ++i) {
        // The rows start at y 10, 16 and 22. Their text lines lie 2.5 lower, at 12.5, 18.5 and
        // 24.5, so the last one still fits on the sheet, which ends at y 28.
        const double y = 10 + i * 6;
        Tick(p, QRectF(8.5, y, 5, 4.5), QColor(40, 150, 60), 1.8);
        p.setPen(QPen(QColor(110, 116, 126), 1.6));
        p.drawLine(QPointF(15.5, y + 2.5), QPointF(23, y + 2.5));
    }
}

// A node with nothing better to show: a plain box seen from above.
void Cube(QPainter& p) {
    // The three faces meet at (16, 16) and darken from top to left to right, as if lit from the
    // upper left. A moved corner must be moved in each face that shares it.
    const QColor top(200, 206, 216);
    const QColor left(150, 158, 172);
    const QColor right(120, 128, 142);
    const QPen edge(QColor(60, 66, 78), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(edge);
    p.setBrush(top);
    p.drawPolygon(QPolygonF({QPointF(16, 3), QPointF(29, 9.5), QPointF(16, 16), QPointF(3, 9.5)}));
    p.setBrush(left);
    p.drawPolygon(QPolygonF({QPointF(3, 9.5), QPointF(16, 16), QPointF(16, 30), QPointF(3, 23.5)}));
    p.setBrush(right);
    p.drawPolygon(QPolygonF({QPointF(16, 16), QPointF(29, 9.5), QPointF(29, 23.5), QPointF(16, 30)}));
}

// The splash: the program's name beside its icon, over a large crosspoint
// field with a few routes lit.
void Splash(QPainter& p, QSizeF size) {
    // The outer save keeps the scale, the render hint, the font and the pens set here from
    // reaching the caller's painter.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QSizeF base = QSizeF(ImageRegistry::kSplashSize);
    // The layout below is in units of kSplashSize. Width and height are scaled separately, so a
    // size with other proportions stretches the picture rather than leaving a border.
    p.scale(size.width() / base.width(), size.height() / base.height());
    const QRectF whole(QPointF(0, 0), base);
    QLinearGradient sky(whole.topLeft(), whole.bottomRight());
    sky.setColorAt(0, QColor(34, 72, 138));
    sky.setColorAt(1, QColor(14, 30, 62));
    p.fillRect(whole, sky);
    // The field: inputs across, outputs down.
    const QRectF field(170, 20, 170, 160);
    // This is also the size of the routes table below. A larger number would fill the missing
    // entries with 0 and light column 0 in the added rows; a smaller one would not compile.
    const int lines = 8;
    p.setPen(QPen(QColor(110, 150, 220, 110), 1.2));
    for (int i = 0; i < lines; ++i) {
        // The half step centres the lines in their cells: with a height of 160 the step is 20, so
        // the rows lie at y 30, 50 and so on up to 170.
        const double y = field.top() + (i + 0.5) * field.height() / lines;
        const double x = field.left() + (i + 0.5) * field.width() / lines;
        p.drawLine(QPointF(field.left(), y), QPointF(field.right(), y));
        p.drawLine(QPointF(x, field.top()), QPointF(x, field.bottom()));
    }
    // The column lit in each row. The numbers 0 to 7 occur once each, so no two routes share a
    // column. Row 0 has column 2 and lands at x 170 + 2.5 * 21.25 = 223.125, y 30.
    const int routes[lines] = {2, 5, 0, 7, 3, 1, 6, 4};
    for (int row = 0; row < lines; ++row) {
        const QPointF at(field.left() + (routes[row] + 0.5) * field.width() / lines,
                         field.top() + (row + 0.5) * field.height() / lines);
        // The glow fades to full transparency at radius 9, the radius of the circle it fills, so
        // no rim shows. Rows are 20 apart, so two glows never touch.
        QRadialGradient glow(at, 9);
        glow.setColorAt(0, QColor(255, 200, 60, 200));
        glow.setColorAt(1, QColor(255, 200, 60, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(glow);
        p.drawEllipse(at, 9, 9);
        p.setBrush(QColor(255, 214, 90));
        p.drawEllipse(at, 3.2, 3.2);
    }
    // The icon and the name.
    p.save();
    // The icon takes the square from (22, 58) to (86, 122), which leaves 6 units above the name's
    // box at y 128.
    p.translate(22, 58);
    {
        // The inner block ends the grid scope before the restore below, so the painter's states
        // are undone in the reverse order of their making.
        GridScope grid(p, QSizeF(64, 64));
        ApplicationIcon(p);
    }
    p.restore();
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    // A pixel size counts in the scaled units of this layout, so the name grows with the splash; a
    // point size would also depend on the device's resolution.
    font.setPixelSize(28);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(22, 128, 200, 36), Qt::AlignLeft | Qt::AlignVCenter,
               QString::fromLatin1(ZoApp::kAppName));
    p.setPen(QPen(QColor(255, 190, 40), 2));
    p.drawLine(QPointF(24, 166), QPointF(150, 166));
    p.setPen(QPen(QColor(10, 20, 40), 2));
    // The brush still holds the yellow of the route dots. Without clearing it the border's
    // rectangle would paint over the whole splash.
    p.setBrush(Qt::NoBrush);
    // Moving the rectangle in by 1 keeps the whole 2-unit border inside the picture; on the edge
    // itself half of it would be cut off.
    p.drawRect(whole.adjusted(1, 1, -1, -1));
    p.restore();
}

std::vector<Picture> MakeProgramPictures() {
    std::vector<Picture> list;
    list.push_back(OnGrid(image_id::kApplicationIcon, "the program's icon: a crosspoint matrix", ApplicationIcon));
    list.push_back(OnGrid(image_id::kOpenFile, "an open folder", OpenFolder));
    // Painters can be combined in a lambda; the star comes second because it overlaps the page.
    list.push_back(OnGrid(image_id::kNewFile, "a new page", [](QPainter& p) {
        Page(p);
        Star(p, QPointF(22, 22), 7.5, QColor(255, 200, 40));
    }));
    list.push_back(OnGrid(image_id::kSaveFile, "a disk", Disk));
    list.push_back(OnGrid(image_id::kHelpContents, "a help book", Book));
    list.push_back(OnGrid(image_id::kDiscover, "devices found with a magnifying glass", Discover));
    list.push_back(OnGrid(image_id::kCommonTasks, "a list of ticked tasks", Checklist));
    list.push_back(OnGrid(image_id::kDefaultNode, "a node", Cube));
    // The splash skips OnGrid because it is not square and does its own scaling from the size it
    // is given.
    list.push_back({image_id::kSplash, "the splash", Splash});
    return list;
}

}  // namespace

const std::vector<Picture>& ProgramPictures() {
    // The table is built on the first call and then kept until the program ends, so references and
    // pointers into it stay valid.
    static const std::vector<Picture> list = MakeProgramPictures();
    return list;
}

}  // namespace qv::ui::pictures
