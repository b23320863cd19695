// The pictures of the two tree image lists: frames, boards, ports, panels
// and controllers in the hardware list; virtual matrices by their signals,
// channels, presets and meta VMs in the virtual-matrix list.

#include <QPainterPath>
#include <QPolygonF>
#include <utility>

#include "ui/framework/PictureKit.h"
#include "ui/framework/PictureTables.h"

namespace qv::ui::pictures {

namespace {

using Draw = std::function<void(QPainter&)>;

const QColor kLitCrosspoint(255, 190, 40);
// The fourth value is alpha: at 190 of 255 some of the chassis colour shows through the lines.
const QColor kFrontLine(255, 255, 255, 190);
const QColor kSocket(236, 240, 244);
const QColor kSourceGreen(46, 158, 79);
const QColor kDestinationRed(206, 62, 52);
const QColor kKeyGreen(120, 200, 120);
const QColor kKeyRed(232, 120, 110);
const QColor kKeyYellow(246, 214, 90);

// --- Frames ---------------------------------------------------------------------------

// A crosspoint frame of the Torvane family.
void TorvaneFrame(QPainter& p, double top, double bottom, const QColor& colour, int lines) {
    // Chassis hands back the area left for the front, so the crosspoints follow whatever top and
    // bottom the caller chose.
    const QRectF front = Chassis(p, top, bottom, colour);
    Crosspoints(p, front, lines, kFrontLine, kLitCrosspoint);
}

// A play mark in a badge: the frames that switch real-time video.
void PlayBadge(QPainter& p, const QColor& colour, bool twice) {
    Badge(p, colour);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    if (twice) {
        // The two triangles meet at x 24.5, where the first one's tip touches the second one's
        // base. Together they span 10 units, against 7 for the single mark below.
        p.drawPolygon(QPolygonF({QPointF(19.5, 20.5), QPointF(24.5, 24.5), QPointF(19.5, 28.5)}));
        p.drawPolygon(QPolygonF({QPointF(24.5, 20.5), QPointF(29.5, 24.5), QPointF(24.5, 28.5)}));
    } else {
        p.drawPolygon(QPolygonF({QPointF(21.5, 20.5), QPointF(28.5, 24.5), QPointF(21.5, 28.5)}));
    }
}

// A frame of the Halvex family: input sockets on the left, output sockets
// on the right, split by a line.
void HalvexFrame(QPainter& p, int inputColumns, int outputColumns, bool cpu) {
    const QRectF front = Chassis(p, 6.5, 25.5, QColor(35, 137, 125));
    const double total = inputColumns + outputColumns;
    // The split is in proportion to the column counts, so that input and output sockets come out
    // about equally wide. With 6 input and 4 output columns it lies at 6/10 of the front's width.
    // The sum of the counts must not be zero; total is a double, so the division keeps its
    // fraction.
    const double split = front.left() + front.width() * inputColumns / total;
    // Each half stops 0.5 short of the split, which leaves a gap one unit wide for the dividing
    // line drawn afterwards.
    Sockets(p, QRectF(front.left(), front.top(), split - front.left() - 0.5, front.height()),
            inputColumns, 2, kSocket);
    Sockets(p, QRectF(split + 0.5, front.top(), front.right() - split - 0.5, front.height()),
            outputColumns, 2, kSocket);
    p.setPen(QPen(QColor(255, 255, 255, 160), 1.0));
    p.drawLine(QPointF(split, front.top()), QPointF(split, front.bottom()));
    if (cpu) {
        Badge(p, QColor(70, 76, 86));
        Chip(p, QRectF(21.5, 21.5, 6, 6));
    }
}

// A frame with rows of sockets.
void SocketFrame(QPainter& p, double top, double bottom, const QColor& colour, int columns,
                 int rows) {
    const QRectF front = Chassis(p, top, bottom, colour);
    Sockets(p, front, columns, rows, kSocket);
}

void SaberinFrame(QPainter& p) {
    const QRectF front = Chassis(p, 4, 28, QColor(108, 79, 158));
    // Air vents above the sockets.
    p.setPen(QPen(QColor(30, 20, 50), 1.2));
    // The vents lie 1, 3.6 and 6.2 units below the top of the front. The sockets start at 8, so a
    // further vent at 8.8 would run into them.
    for (int i = 0; i < 3; ++i) {
        const double y = front.top() + 1 + i * 2.6;
        p.drawLine(QPointF(front.left() + 1, y), QPointF(front.right() - 1, y));
    }
    Sockets(p, QRectF(front.left(), front.top() + 8, front.width(), front.height() - 8), 4, 2,
            kSocket);
}

// --- Boards ---------------------------------------------------------------------------

// A board: a card of the signal's colour with the signal's mark, and the
// arrows of its direction (0 in, 1 out, 2 both).
void Board(QPainter& p, Signal signal, int direction) {
    // Card returns the usable face, and the mark is placed from its corner. The arrows use fixed
    // coordinates instead, so they stay at the picture's left and right sides wherever the face
    // lies.
    const QRectF face = Card(p, SignalColour(signal));
    SignalMark(p, signal, QRectF(face.left() + 0.5, face.top() + 2.5, 11, 11));
    // Both tests accept 2, which is how a two-way board gets two arrows. The arrows point right in
    // either case: the input one ends at x 8.5, the output one starts at x 23.5. Any other
    // direction value draws no arrow.
    if (direction == 0 || direction == 2) Arrow(p, QPointF(0, 13.5), QPointF(8.5, 13.5), Ink(), 3, 4.5);
    if (direction == 1 || direction == 2) Arrow(p, QPointF(23.5, 13.5), QPointF(32, 13.5), Ink(), 3, 4.5);
}

// --- Panels and controllers -------------------------------------------------------------

// A flat panel face.
QRectF PanelFace(QPainter& p, const QRectF& face, const QColor& colour = QColor(214, 219, 226)) {
    // Callers lay out their keys and displays in the returned rectangle, which is 2.5 units
    // smaller on each side. A face of 30 by 24 leaves 25 by 19.
    Box(p, face, colour, 2.0);
    return face.adjusted(2.5, 2.5, -2.5, -2.5);
}

void Knob(QPainter& p, QPointF centre, double radius) {
    Disc(p, centre, radius, QColor(70, 76, 86), 1.2);
    p.setPen(QPen(Qt::white, 1.2, Qt::SolidLine, Qt::RoundCap));
    // The pointer goes up and to the right, because y grows downwards and is therefore reduced.
    // Its end lies 0.6 of the radius away on both axes, about 0.85 of the radius from the centre,
    // so it stays inside the disc.
    p.drawLine(centre, QPointF(centre.x() + radius * 0.6, centre.y() - radius * 0.6));
}

// An X/Y panel: a row of virtual-matrix keys, a row of source keys and a row
// of destination keys.
void XYPanel(QPainter& p, int sources, int destinations) {
    const QRectF inner = PanelFace(p, QRectF(1, 4, 30, 24));
    // The key width is a sixth of the panel whatever the counts are, so keys have the same size on
    // all X/Y panels and shorter rows end early. A row of more than 6 keys would run out of the
    // inner area. For the 25-unit inner width a step is about 4.17 and a key about 3.17 wide.
    const double step = inner.width() / 6.0;
    const double keyH = inner.height() / 3.0;
    // The three rows share one index into counts and colours, so both arrays must keep the same
    // order and length. The first row has 2 keys on every panel.
    const int counts[] = {2, sources, destinations};
    const QColor colours[] = {kKeyYellow, kKeyGreen, kKeyRed};
    for (int row = 0; row < 3; ++row) {
        p.setPen(QPen(EdgeOf(colours[row]), 0.8));
        p.setBrush(colours[row]);
        for (int k = 0; k < counts[row]; ++k) {
            p.drawRect(QRectF(inner.left() + k * step + 0.5, inner.top() + row * keyH + 0.6,
                              step - 1.0, keyH - 1.2));
        }
    }
}

// A hand-held remote with keys under a small display.
void Remote(QPainter& p, const QRectF& body, int columns, int rows) {
    const QRectF inner = PanelFace(p, body, QColor(70, 76, 86));
    Display(p, QRectF(inner.left(), inner.top(), inner.width(), 5));
    // The display takes 5 units and 2 more separate it from the keys, hence the 7. A body of 18 by
    // 28 leaves an inner area of 13 by 23 and a key area of 13 by 16; with 3 columns and 4 rows
    // each key cell is about 4.33 by 4.
    const QRectF keys(inner.left(), inner.top() + 7, inner.width(), inner.height() - 7);
    const double stepX = keys.width() / columns;
    const double stepY = keys.height() / rows;
    p.setPen(QPen(EdgeOf(kKeyGreen), 0.8));
    p.setBrush(QColor(230, 232, 236));
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < columns; ++col) {
            // Taking 0.6 off each side of the cell leaves 1.2 units between neighbouring keys.
            p.drawRoundedRect(QRectF(keys.left() + col * stepX + 0.6, keys.top() + row * stepY + 0.6,
                                     stepX - 1.2, stepY - 1.2),
                              0.8, 0.8);
        }
    }
}

// Fills a grid of lamps row by row, taking the next colour for each lamp and starting over when
// the colours run out. The sequence carries on across row ends, so the colours line up in columns
// only if the column count is a multiple of the number of colours.
void Leds(QPainter& p, const QRectF& area, int columns, int rows,
          std::initializer_list<QColor> colours) {
    const double stepX = area.width() / columns;
    const double stepY = area.height() / rows;
    const QColor* colour = colours.begin();
    p.setPen(Qt::NoPen);
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < columns; ++col) {
            // The colour is read before the wrap test, so the list must hold at least one colour.
            p.setBrush(*colour);
            if (++colour == colours.end()) colour = colours.begin();
            // The half steps put each lamp in the middle of its cell. The radius is 0.36 of the
            // shorter cell side, so a lamp takes up 72 percent of that side and never touches its
            // neighbour.
            p.drawEllipse(QPointF(area.left() + (col + 0.5) * stepX, area.top() + (row + 0.5) * stepY),
                          std::min(stepX, stepY) * 0.36, std::min(stepX, stepY) * 0.36);
        }
    }
}

const QColor kLedGreen(80, 220, 90);
const QColor kLedAmber(255, 176, 32);
const QColor kLedRed(240, 60, 50);

// Builds the table in the order of the ids, but an id is not a position. There is no id 18, so id
// 19 stands at position 18 and each later entry is also one place early. Look entries up with Find
// rather than by subscript. The drawing code runs only when a picture is painted, not while the
// table is built.
std::vector<Picture> MakeHardwareList() {
    std::vector<Picture> list;
    auto add = [&list](int index, const char* what, Draw draw) {
        list.push_back(OnGrid(index, what, std::move(draw)));
    };
    // Shortens the many board entries to a signal and a direction. The stored function outlives
    // this call, so it must capture both by value; add is only used during the call and can be
    // held by reference.
    auto board = [&add](int index, const char* what, Signal signal, int direction) {
        add(index, what, [signal, direction](QPainter& p) { Board(p, signal, direction); });
    };

    // Two Torvane pictures differ in height, shade and number of crosspoint lines: 24 units and 3
    // lines here, 29 units and 4 lines for id 2.
    add(0, "Torvane frame", [](QPainter& p) { TorvaneFrame(p, 4, 28, QColor(74, 111, 165), 3); });
    add(1, "8WMBa frame", [](QPainter& p) { SocketFrame(p, 8.5, 23.5, QColor(95, 125, 110), 4, 2); });
    add(2, "Torvane 128 frame",
        [](QPainter& p) { TorvaneFrame(p, 1.5, 30.5, QColor(47, 74, 120), 4); });
    add(3, "4W frame", [](QPainter& p) { SocketFrame(p, 10.5, 21.5, QColor(99, 128, 146), 4, 1); });
    add(4, "front panel", [](QPainter& p) {
        const QRectF inner = PanelFace(p, QRectF(2, 8, 28, 16));
        Display(p, QRectF(inner.left(), inner.top(), 11, inner.height()));
        p.setPen(QPen(EdgeOf(kKeyGreen), 0.8));
        const QColor keys[] = {kKeyGreen, kKeyGreen, kKeyRed};
        for (int i = 0; i < 3; ++i) {
            p.setBrush(keys[i]);
            p.drawRect(QRectF(inner.left() + 13 + i * 4.6, inner.top() + 2.5, 3.6, inner.height() - 5));
        }
    });
    add(5, "status panel", [](QPainter& p) {
        const QRectF inner = PanelFace(p, QRectF(1, 8, 30, 16), QColor(58, 63, 71));
        // Five colours on five columns make both rows alike, each starting with green and ending
        // with red.
        Leds(p, inner, 5, 2, {kLedGreen, kLedGreen, kLedAmber, kLedGreen, kLedRed});
    });
    add(6, "backplane", [](QPainter& p) {
        Box(p, QRectF(1.5, 5, 29, 22), QColor(39, 107, 74), 1.5);
        // Five slots with a step of 5.2: the first starts at x 4.5 and the last ends at 27.9,
        // inside the board's right edge at 30.5.
        for (int i = 0; i < 5; ++i) {
            Box(p, QRectF(4.5 + i * 5.2, 8, 2.6, 16), QColor(40, 40, 44), 0.5, 1.0);
        }
    });
    add(7, "power supply", [](QPainter& p) {
        Box(p, QRectF(3, 5, 26, 22), QColor(138, 144, 153), 2.0);
        p.setPen(QPen(QColor(110, 80, 0), 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(QColor(255, 206, 40));
        // The points go round the outline of a lightning bolt in order. drawPolygon joins the last
        // point to the first, so the start is not repeated.
        p.drawPolygon(QPolygonF({QPointF(18, 7), QPointF(10, 17.5), QPointF(15.5, 17.5),
                                 QPointF(13, 25.5), QPointF(22, 14), QPointF(16.5, 14),
                                 QPointF(19.5, 7)}));
    });
    add(8, "folder of slots or ports", [](QPainter& p) { Folder(p); });
    board(9, "audio input board", Signal::Audio, 0);
    board(10, "audio output board", Signal::Audio, 1);
    board(11, "video input board", Signal::Video, 0);
    board(12, "video output board", Signal::Video, 1);
    board(13, "wideband input board", Signal::Wideband, 0);
    board(14, "wideband output board", Signal::Wideband, 1);
    board(15, "output board", Signal::Unspecified, 1);
    board(16, "input board", Signal::Unspecified, 0);
    add(17, "unknown device", [](QPainter& p) {
        Box(p, QRectF(4, 4, 24, 24), QColor(140, 146, 156), 3.0);
        QuestionMark(p, QRectF(10, 7, 12, 18), Qt::white, 3.0);
    });
    // The same 4 and 4 columns as id 39; the chip badge is what tells the two pictures apart.
    add(19, "Halvex CPU32 frame", [](QPainter& p) { HalvexFrame(p, 4, 4, true); });
    board(20, "wideband input and output board", Signal::Wideband, 2);
    board(21, "video input and output board", Signal::Video, 2);
    board(22, "audio input and output board", Signal::Audio, 2);
    board(23, "sync input and output board", Signal::Sync, 2);
    board(24, "input and output board", Signal::Unspecified, 2);
    board(25, "stereo input and output board", Signal::Stereo, 2);
    board(26, "sync input board", Signal::Sync, 0);
    board(27, "sync output board", Signal::Sync, 1);
    add(28, "serial port", [](QPainter& p) { DSub(p, QRectF(3, 8, 26, 16), QColor(74, 104, 150)); });
    // The arguments are key counts for one row, half of the numbers in the name: 12x8 becomes 6
    // and 4, 8x4 becomes 4 and 2. Six is also the most that XYPanel has room for.
    add(29, "12x8 X/Y panel", [](QPainter& p) { XYPanel(p, 6, 4); });
    add(30, "8x4 X/Y panel", [](QPainter& p) { XYPanel(p, 4, 2); });
    add(31, "LM-20 controller", [](QPainter& p) {
        const QRectF inner = PanelFace(p, QRectF(1, 6, 30, 20));
        Display(p, QRectF(inner.left(), inner.top(), inner.width(), 5.5));
        // With inner starting at 3.5, the knobs have their centres at x 8 and 17 and a radius of
        // 4, which leaves one unit between them. The key starts at 22.5, to the right of the
        // second knob's edge at 21.
        Knob(p, QPointF(inner.left() + 4.5, inner.bottom() - 4.5), 4);
        Knob(p, QPointF(inner.left() + 13.5, inner.bottom() - 4.5), 4);
        p.setPen(QPen(EdgeOf(kKeyGreen), 0.8));
        p.setBrush(kKeyGreen);
        p.drawRect(QRectF(inner.right() - 6, inner.bottom() - 8, 6, 7));
    });
    add(32, "LM-10 controller", [](QPainter& p) {
        const QRectF inner = PanelFace(p, QRectF(4, 6, 24, 20));
        Display(p, QRectF(inner.left(), inner.top(), inner.width(), 5.5));
        // With a radius of 4.5 and its centre 4.5 above the inner bottom, the knob just reaches
        // that bottom edge.
        Knob(p, QPointF(inner.center().x(), inner.bottom() - 4.5), 4.5);
    });
    // The grid of 8 by 2 is a simplified picture, not a count of the 32 keys. The 40-key panel, by
    // contrast, asks for the full 8 by 5.
    add(33, "32-key panel",
        [](QPainter& p) { Keypad(p, QRectF(2, 10, 28, 12), 8, 2, {kKeyGreen, kKeyRed}); });
    // Both remotes show their true number of keys: 1 by 3 here and 3 by 4 for the 12-key one.
    add(34, "3-key QRD controller", [](QPainter& p) { Remote(p, QRectF(10, 2, 12, 28), 1, 3); });
    add(35, "12-key QRD controller", [](QPainter& p) { Remote(p, QRectF(7, 2, 18, 28), 3, 4); });
    add(36, "status display unit", [](QPainter& p) {
        const QRectF inner = PanelFace(p, QRectF(1, 5, 30, 22), QColor(58, 63, 71));
        // The display is 6 units high and the lamps start at 7.5, which leaves a gap of 1.5. Four
        // colours on 8 columns put the amber lamps in columns 4 and 8 of both rows.
        Display(p, QRectF(inner.left(), inner.top(), inner.width(), 6));
        Leds(p, QRectF(inner.left(), inner.top() + 7.5, inner.width(), inner.height() - 7.5), 8, 2,
             {kLedGreen, kLedGreen, kLedGreen, kLedAmber});
    });
    // The column counts are half of the numbers in the name, because HalvexFrame asks for two rows
    // of sockets: 6 columns give 12 inputs and 4 give 8 outputs. Ids 38, 39 and 67 follow the same
    // rule.
    add(37, "Halvex 12x8 frame", [](QPainter& p) { HalvexFrame(p, 6, 4, false); });
    add(38, "Halvex 8x4 frame", [](QPainter& p) { HalvexFrame(p, 4, 2, false); });
    add(39, "Halvex 8x8 frame", [](QPainter& p) { HalvexFrame(p, 4, 4, false); });
    add(40, "8x8 X/Y panel", [](QPainter& p) { XYPanel(p, 4, 4); });
    add(41, "Saberin frame", [](QPainter& p) { SaberinFrame(p); });
    add(42, "40-key panel",
        [](QPainter& p) { Keypad(p, QRectF(1, 4, 30, 24), 8, 5, {kKeyGreen, kKeyRed}); });
    add(43, "32- and 64-key panel",
        [](QPainter& p) { Keypad(p, QRectF(1, 6, 30, 20), 8, 4, {kKeyGreen, kKeyRed}); });
    add(44, "16-key panel",
        [](QPainter& p) { Keypad(p, QRectF(3, 8, 26, 16), 4, 2, {kKeyGreen, kKeyRed}); });
    board(45, "HD serial digital video input board", Signal::HDVideo, 0);
    board(46, "HD serial digital video output board", Signal::HDVideo, 1);
    board(47, "SD serial digital video input board", Signal::SDVideo, 0);
    board(48, "SD serial digital video output board", Signal::SDVideo, 1);
    board(49, "serial digital input board", Signal::SerialDigital, 0);
    board(50, "serial digital output board", Signal::SerialDigital, 1);
    board(51, "Lintro input board", Signal::Lintro, 0);
    board(52, "Lintro output board", Signal::Lintro, 1);
    add(53, "16W frame", [](QPainter& p) { SocketFrame(p, 6.5, 25.5, QColor(160, 112, 58), 6, 2); });
    board(54, "HD serial digital video input and output board", Signal::HDVideo, 2);
    board(55, "SD serial digital video input and output board", Signal::SDVideo, 2);
    board(56, "serial digital input and output board", Signal::SerialDigital, 2);
    board(57, "HDMI input board", Signal::HDMI, 0);
    board(58, "HDMI output board", Signal::HDMI, 1);
    board(59, "HDMI input and output board", Signal::HDMI, 2);
    board(60, "DVI input board", Signal::DVI, 0);
    board(61, "DVI output board", Signal::DVI, 1);
    board(62, "DVI input and output board", Signal::DVI, 2);
    board(63, "422 input board", Signal::Rs422, 0);
    board(64, "422 output board", Signal::Rs422, 1);
    board(65, "QJ input board", Signal::QJ, 0);
    board(66, "QJ output board", Signal::QJ, 1);
    add(67, "Halvex 12x4 CPU32 frame", [](QPainter& p) { HalvexFrame(p, 6, 2, true); });
    // The badge comes after the frame because later painting covers earlier painting. The frame
    // has the same arguments as id 0, so only the badge sets the picture apart; id 69 changes the
    // badge's colour and doubles the play mark.
    add(68, "Torvane RTV frame", [](QPainter& p) {
        TorvaneFrame(p, 4, 28, QColor(74, 111, 165), 3);
        PlayBadge(p, QColor(200, 50, 40), false);
    });
    add(69, "Torvane RTV frame of the later product types", [](QPainter& p) {
        TorvaneFrame(p, 4, 28, QColor(74, 111, 165), 3);
        PlayBadge(p, QColor(40, 140, 70), true);
    });
    return list;
}

// --- Virtual matrices ---------------------------------------------------------------------

// A crosspoint tile: the matrix itself.
void MatrixTile(QPainter& p, const QRectF& tile, const QColor& colour, bool routed = true) {
    Box(p, tile, colour.lighter(185), 2.0, 1.8);
    // The tile's edge in the signal's own dark colour, to read on white.
    p.setPen(QPen(EdgeOf(colour), 1.8));
    // Without a brush this second rectangle paints the outline alone. A brush left from earlier
    // would fill the tile again and hide the light colour that Box has just laid down.
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(tile, 2.0, 2.0);
    const QRectF grid = tile.adjusted(1.5, 1.5, -1.5, -1.5);
    if (routed) {
        Crosspoints(p, grid, 3, EdgeOf(colour), kLitCrosspoint.darker(110));
    } else {
        Crosspoints(p, grid, 3, colour.lighter(140), Qt::transparent);
    }
}

// A virtual matrix of one kind of signal: the matrix and the signal's badge.
void SignalMatrix(QPainter& p, Signal signal) {
    // The tile is 24 units wide instead of the 28 of the plain matrix, which makes room for the
    // badge at the lower right.
    MatrixTile(p, QRectF(2, 2, 24, 24), SignalColour(signal));
    const QColor colour = SignalColour(signal);
    Badge(p, colour, QPointF(22.5, 22.5), 9.0);
    // The mark's square has the same centre as the badge: 16.5 plus half of 12 is 22.5. Move one
    // and the other must follow.
    SignalMark(p, signal, QRectF(16.5, 16.5, 12, 12));
}

// A channel: the connector and the arrow of its direction.
void Channel(QPainter& p, bool source) {
    if (source) {
        // The disc's edge is at x 16.5 but the arrow starts at 15. As it is drawn after the disc,
        // it overlaps the rim and seems to grow out of the connector.
        Disc(p, QPointF(9, 16), 7.5, kSourceGreen);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(9, 16), 2.6, 2.6);
        Arrow(p, QPointF(15, 16), QPointF(31, 16), EdgeOf(kSourceGreen), 3.5, 6);
    } else {
        // The order is the reverse of the source's: the arrow comes first and its tip at x 17.5
        // reaches under the disc, whose edge is at 15.5, so it appears to enter the connector.
        Arrow(p, QPointF(1, 16), QPointF(17.5, 16), EdgeOf(kDestinationRed), 3.5, 6);
        Disc(p, QPointF(23, 16), 7.5, kDestinationRed);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(23, 16), 2.6, 2.6);
    }
}

// A folder with a badge of what it holds.
void FolderOf(QPainter& p, const QColor& badge, const std::function<void(QPainter&)>& mark) {
    // The order matters: folder, badge, then the mark on top. The mark gets the same painter and
    // no position, so it has to draw around the badge's centre at 23.5, 23.5 by itself. It must
    // hold a callable, as an empty std::function throws when called.
    Folder(p);
    Badge(p, badge, QPointF(23.5, 23.5), 7.5);
    mark(p);
}

void SmallArrow(QPainter& p, bool in) {
    if (in) {
        Arrow(p, QPointF(18.5, 23.5), QPointF(27, 23.5), Qt::white, 2.5, 4);
    } else {
        Arrow(p, QPointF(19.5, 23.5), QPointF(28.5, 23.5), Qt::white, 2.5, 4);
    }
}

// A sheet of the stored crosspoints with the preset's star.
void Preset(QPainter& p) {
    p.setPen(QPen(QColor(70, 74, 86), 2.0));
    p.setBrush(Qt::white);
    // The step from 18, 2 to 24, 8 cuts off the sheet's upper right corner. The star is drawn last
    // so that it lies over the sheet and the crosspoints.
    p.drawPolygon(QPolygonF({QPointF(4, 2), QPointF(18, 2), QPointF(24, 8), QPointF(24, 28),
                             QPointF(4, 28)}));
    Crosspoints(p, QRectF(4, 6, 17, 18), 3, QColor(150, 150, 170), QColor(120, 80, 200));
    Star(p, QPointF(22, 21), 9, QColor(255, 200, 40));
}

// Two stages of matrices, the first feeding the second.
void TwoStages(QPainter& p) {
    // The left tiles end at x 14 and the right one starts at 16, so the two lines below bridge a
    // gap of 2. They leave the left tiles at half height, y 8 and 24, and meet the right tile
    // within its span of 6 to 20. The lower right corner stays free for the badge that both
    // dual-stage pictures add.
    MatrixTile(p, QRectF(2, 2, 12, 12), QColor(90, 110, 150));
    MatrixTile(p, QRectF(2, 18, 12, 12), QColor(90, 110, 150));
    MatrixTile(p, QRectF(16, 6, 14, 14), QColor(90, 110, 150));
    p.setPen(QPen(Ink(), 1.5));
    p.drawLine(QPointF(14, 8), QPointF(16, 11));
    p.drawLine(QPointF(14, 24), QPointF(16, 17));
}

// Works like MakeHardwareList, but the ids have wider gaps: 14 follows 3, for example, and so
// stands at position 4. Only a search by id finds the right picture.
std::vector<Picture> MakeVirtualMatrixList() {
    std::vector<Picture> list;
    auto add = [&list](int index, const char* what, Draw draw) {
        list.push_back(OnGrid(index, what, std::move(draw)));
    };
    auto matrix = [&add](int index, const char* what, Signal signal) {
        // The signal is copied into the stored function, since the parameter is gone by the time
        // the picture is painted.
        add(index, what, [signal](QPainter& p) { SignalMatrix(p, signal); });
    };
    add(0, "virtual matrix", [](QPainter& p) { MatrixTile(p, QRectF(2, 2, 28, 28), QColor(90, 110, 150)); });
    matrix(1, "stereo pair virtual matrix", Signal::StereoPair);
    matrix(2, "RGsB virtual matrix", Signal::RGsB);
    matrix(3, "RGBS virtual matrix", Signal::RGBS);
    matrix(14, "RGBHV virtual matrix", Signal::RGBHV);
    matrix(15, "composite video virtual matrix", Signal::Composite);
    matrix(17, "four-channel audio virtual matrix", Signal::Audio4);
    add(18, "source channel", [](QPainter& p) { Channel(p, true); });
    add(19, "destination channel", [](QPainter& p) { Channel(p, false); });
    add(20, "sources", [](QPainter& p) {
        // The inner function takes the painter as q, which is the one FolderOf received. It
        // captures nothing, so it has no tie to the outer function's variables.
        FolderOf(p, kSourceGreen, [](QPainter& q) { SmallArrow(q, false); });
    });
    add(21, "destinations", [](QPainter& p) {
        FolderOf(p, kDestinationRed, [](QPainter& q) { SmallArrow(q, true); });
    });
    add(25, "local presets", [](QPainter& p) {
        FolderOf(p, QColor(120, 80, 200), [](QPainter& q) { Star(q, QPointF(23.5, 23.5), 5.5, QColor(255, 210, 60)); });
    });
    add(26, "local preset", [](QPainter& p) { Preset(p); });
    matrix(27, "mono audio virtual matrix", Signal::Mono);
    matrix(28, "audio virtual matrix", Signal::Audio);
    matrix(29, "sync virtual matrix", Signal::Sync);
    matrix(30, "video virtual matrix", Signal::Video);
    matrix(31, "wideband virtual matrix", Signal::Wideband);
    matrix(32, "stereo virtual matrix", Signal::Stereo);
    add(36, "virtual matrix without signals", [](QPainter& p) {
        // The outline covers the same 28 by 28 square as id 0, but dashed. The transparent colour
        // for lit crosspoints leaves only the pale grid visible.
        QPen dashed(QColor(56, 64, 80), 2.0, Qt::DashLine);
        p.setPen(dashed);
        p.setBrush(QColor(246, 247, 250));
        p.drawRoundedRect(QRectF(2, 2, 28, 28), 2, 2);
        Crosspoints(p, QRectF(3.5, 3.5, 25, 25), 3, QColor(185, 192, 205), Qt::transparent);
    });
    matrix(37, "RGBHV and audio virtual matrix", Signal::RGBHVAudio);
    matrix(38, "7.1 audio virtual matrix", Signal::Audio71);
    matrix(39, "5.1 audio virtual matrix", Signal::Audio51);
    add(40, "dual-stage meta VM", [](QPainter& p) {
        // Ids 40 and 42 share the stages and the badge position; the badge's colour and mark alone
        // tell a match from a mismatch.
        TwoStages(p);
        Badge(p, QColor(46, 150, 70), QPointF(24.5, 25), 6.5);
        Tick(p, QRectF(20.5, 21, 8, 8), Qt::white, 2.2);
    });
    add(41, "constituents", [](QPainter& p) {
        FolderOf(p, QColor(90, 110, 150), [](QPainter& q) {
            Crosspoints(q, QRectF(18.5, 18.5, 10, 10), 2, Qt::white, kLitCrosspoint);
        });
    });
    add(42, "dual-stage meta VM whose stages do not match", [](QPainter& p) {
        TwoStages(p);
        Badge(p, QColor(230, 140, 0), QPointF(24.5, 25), 6.5);
        Exclamation(p, QRectF(20.5, 20.5, 8, 9), Qt::white, 2.2);
    });
    add(43, "looping meta VM", [](QPainter& p) {
        MatrixTile(p, QRectF(2, 2, 22, 22), QColor(90, 110, 150));
        Badge(p, QColor(40, 110, 200), QPointF(23.5, 23.5), 8);
        QPainterPath loop;
        // Moves to the arc's start without drawing. A new path begins at 0, 0, and arcTo would
        // otherwise add a line from there to the arc. Angles are in degrees, counted anticlockwise
        // from three o'clock: starting at 60 and sweeping 280 ends at 340, which leaves an opening
        // of 80 degrees at the right.
        loop.arcMoveTo(QRectF(19, 19, 9, 9), 60);
        loop.arcTo(QRectF(19, 19, 9, 9), 60, 280);
        p.setPen(QPen(Qt::white, 2.0, Qt::SolidLine, Qt::RoundCap));
        // drawPath also fills with the current brush, which would turn the open loop into a solid
        // shape.
        p.setBrush(Qt::NoBrush);
        p.drawPath(loop);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        // The arrowhead sits at the arc's start, which for a radius of 4.5 around 23.5, 23.5 is
        // near 25.75, 19.6.
        p.drawPolygon(QPolygonF({QPointF(25.5, 17.5), QPointF(29.5, 20.5), QPointF(24.5, 22.5)}));
    });
    matrix(44, "QJ virtual matrix", Signal::QJ);
    matrix(46, "HDMI virtual matrix", Signal::HDMI);
    matrix(47, "422 virtual matrix", Signal::Rs422);
    matrix(48, "DVI virtual matrix", Signal::DVI);
    matrix(49, "HD serial digital video virtual matrix", Signal::HDVideo);
    matrix(50, "SD serial digital video virtual matrix", Signal::SDVideo);
    matrix(51, "serial digital virtual matrix", Signal::SerialDigital);
    return list;
}

}  // namespace

// The table is built on the first call and kept until the program ends, so the reference and the
// pointers that Find takes from it stay valid. The language lets just one thread run the
// initialisation.
const std::vector<Picture>& HardwareList() {
    static const std::vector<Picture> list = MakeHardwareList();
    return list;
}

const std::vector<Picture>& VirtualMatrixList() {
    static const std::vector<Picture> list = MakeVirtualMatrixList();
    return list;
}

// Lets the drawing functions above work in fixed grid coordinates: they receive only the painter,
// while the size asked for goes to the GridScope. The drawing function is moved into the picture,
// so the picture owns it.
Picture OnGrid(int id, const char* what, std::function<void(QPainter&)> draw) {
    return {id, what, [draw = std::move(draw)](QPainter& painter, QSizeF size) {
                // The scope needs a name. An unnamed temporary would be destroyed at the end of
                // this line, before draw runs.
                GridScope grid(painter, size);
                draw(painter);
            }};
}

// Searches from the front, so the first of two equal ids would win. The pointer refers into the
// table and lasts only as long as the table stays alive and unchanged. An id in a gap, such as 18
// in the hardware list, gives null.
const Picture* Find(const std::vector<Picture>& table, int id) {
    for (const Picture& picture : table) {
        if (picture.id == id) return &picture;
    }
    return nullptr;
}

}  // namespace qv::ui::pictures
