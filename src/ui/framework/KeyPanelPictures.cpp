// The pictures of the key remapping dialog: the key faces of each key class
// (normal, pressed, focused), the faces of the push-button panels behind
// the keys, and the status pictures.

#include <QLinearGradient>
#include <QPolygonF>
#include <algorithm>
#include <string>
#include <utility>

#include "ui/framework/ImageRegistry.h"
#include "ui/framework/PictureKit.h"
#include "ui/framework/PictureTables.h"

namespace qv::ui::pictures {

namespace {

// --- Key faces ------------------------------------------------------------------------

// The grid of a key face: one unit per pixel of the key at its own size.
constexpr double kKeyGrid = 30.0;

enum class KeyState { Normal, Pressed, Focused };

const QColor kFocusRing(30, 100, 230);

// The cap's top, where the dialog writes what the key does.
QRectF CapTop(KeyState state) {
    // The pressed top starts 2 units lower and is half a unit narrower on either side. KeyCap
    // draws this rectangle and KeyLegendArea reports it, so a change here moves the cap and its
    // text together.
    return state == KeyState::Pressed ? QRectF(3.5, 4.5, 23, 22) : QRectF(3, 2.5, 24, 23);
}

// Paints from back to front in units of the 30-unit key grid, so the painter must already be
// scaled to it: well, lower side, top, focus ring. Each layer covers part of the one before, which
// makes the order matter.
void KeyCap(QPainter& p, const QColor& colour, KeyState state) {
    // The well and the cap's sides.
    p.setPen(QPen(QColor(24, 27, 32), 1.2));
    p.setBrush(QColor(52, 57, 66));
    p.drawRoundedRect(QRectF(0.6, 0.6, 28.8, 28.8), 4, 4);
    const QRectF top = CapTop(state);
    // The side reaches down to y = 28 and the raised top only to 25.5, so 2.5 units of it stay
    // visible below the top. A pressed cap leaves it out and looks pushed into the well.
    if (state != KeyState::Pressed) {
        // The cap's lower side, lit from above.
        p.setPen(Qt::NoPen);
        p.setBrush(colour.darker(150));
        p.drawRoundedRect(QRectF(2.5, 4, 25, 24), 3.5, 3.5);
    }
    QLinearGradient light(top.topLeft(), top.bottomLeft());
    // darker(118) divides the colour's brightness by 1.18: the source key's 220 becomes about 186.
    // With both gradient stops equal, a pressed cap is also flat, while a raised one is lighter at
    // its top edge.
    const QColor face = state == KeyState::Pressed ? colour.darker(118) : colour;
    light.setColorAt(0, state == KeyState::Pressed ? face : face.lighter(118));
    light.setColorAt(1, face);
    p.setPen(QPen(colour.darker(170), 1.0));
    p.setBrush(light);
    p.drawRoundedRect(top, 3, 3);
    if (state == KeyState::Focused) {
        p.setPen(QPen(kFocusRing, 2.4));
        // Without this the ring's rectangle would be filled with the gradient still set as brush
        // and hide the cap. The ring's pen covers 0.1 to 29.9, just inside the grid.
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(1.3, 1.3, 27.4, 27.4), 4, 4);
    }
}

struct KeyClassLook {
    int base;
    const char* what;
    QColor colour;
};

// The key faces by their first resource id; the two after it are the
// pressed and the focused face.
constexpr int kKeyBases[] = {12300, 12305, 12310, 12315, 12320};

// The answer refers to a static table and stays valid. A base missing from the table gets the
// unassigned look, so one added to kKeyBases alone would show grey keys described as unassigned.
const KeyClassLook& LookOf(int base) {
    static const KeyClassLook kLooks[] = {
        {12300, "source key", QColor(150, 220, 150)},
        {12305, "destination key", QColor(244, 164, 158)},
        {12310, "macro key", QColor(168, 200, 244)},
        {12315, "unassigned key", QColor(208, 210, 214)},
        {12320, "virtual matrix key", QColor(246, 220, 120)},
    };
    for (const KeyClassLook& look : kLooks) {
        if (look.base == base) return look;
    }
    return kLooks[3];
}

// --- Panel faces ----------------------------------------------------------------------

struct PanelLook {
    int id;
    const char* what;
    // The units in which PanelFace lays out this panel, whatever size is asked for.
    QSizeF base;
    bool xy;
    // The matrix size the X/Y panel's plate shows.
    int columns;
    // Read only for X/Y panels, where MatrixPlate divides by both; they must not be zero there.
    int rows;
};

const PanelLook kPanels[] = {
    {12436, "32-key panel", {660, 170}, false, 0, 0},
    {12449, "8x4 X/Y panel", {600, 200}, true, 8, 4},
    {102, "8x8 X/Y panel", {600, 200}, true, 8, 8},
    {12448, "12x8 X/Y panel", {660, 200}, true, 12, 8},
};

// The slot's ends lie about 3 units from the centre, inside the disc's radius of 4.5.
void Screw(QPainter& p, QPointF centre) {
    Disc(p, centre, 4.5, QColor(168, 174, 184), 1.0);
    p.setPen(QPen(QColor(70, 74, 82), 1.4));
    p.drawLine(QPointF(centre.x() - 2.8, centre.y() + 1.2), QPointF(centre.x() + 2.8, centre.y() - 1.2));
}

// A recessed strip in which one row of keys sits.
void KeyStrip(QPainter& p, const QRectF& strip, const QColor& accent) {
    p.setPen(QPen(QColor(22, 24, 28), 1.5));
    p.setBrush(QColor(40, 44, 50));
    p.drawRoundedRect(strip, 6, 6);
    p.setPen(QPen(QColor(255, 255, 255, 40), 1.0));
    p.drawLine(QPointF(strip.left() + 6, strip.bottom() - 1), QPointF(strip.right() - 6, strip.bottom() - 1));
    // A default-constructed QColor is invalid and means a strip without a marker. The marker lies
    // 9 to 4 units left of the strip, so the caller has to leave that room: an X/Y strip at x = 14
    // puts it at 5 to 10.
    if (accent.isValid()) {
        p.setPen(Qt::NoPen);
        p.setBrush(accent);
        p.drawRoundedRect(QRectF(strip.left() - 9, strip.top() + 3, 5, strip.height() - 6), 2, 2);
    }
}

// The X/Y panel's plate: the crosspoints of its matrix, inputs across and
// outputs down.
void MatrixPlate(QPainter& p, const QRectF& plate, int columns, int rows) {
    p.setPen(QPen(QColor(22, 24, 28), 1.5));
    p.setBrush(QColor(28, 32, 38));
    p.drawRoundedRect(plate, 6, 6);
    const QRectF grid = plate.adjusted(10, 10, -10, -10);
    const double stepX = grid.width() / columns;
    const double stepY = grid.height() / rows;
    // The smaller step sets the radius, so dots stay round and apart: even a lit one takes 0.39 of
    // the step, less than half. The 8x4 plate of 120 by 168 has steps of 12.5 and 37, so r is 3.75
    // and a lit dot 4.875.
    const double r = std::min(stepX, stepY) * 0.3;
    p.setPen(Qt::NoPen);
    // With 8 columns the rows light columns 0, 3, 6, 1, 4, 7, 2, 5, each once. With 12 they repeat
    // after four rows: 0, 3, 6, 9, 0 and so on, one input feeding two outputs.
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < columns; ++col) {
            // Each output routed from one input: one lit crosspoint a row.
            const bool lit = col == (row * 3) % columns;
            p.setBrush(lit ? QColor(255, 190, 40) : QColor(80, 170, 110, 150));
            p.drawEllipse(QPointF(grid.left() + (col + 0.5) * stepX, grid.top() + (row + 0.5) * stepY),
                          lit ? r * 1.3 : r, lit ? r * 1.3 : r);
        }
    }
}

void PanelFace(QPainter& p, const PanelLook& look, QSizeF size) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Width and height scale separately, so a size of other proportions stretches the panel
    // instead of leaving a border.
    p.scale(size.width() / look.base.width(), size.height() / look.base.height());
    const double w = look.base.width();
    const double h = look.base.height();
    // Inset by 1 because the outline pen is 2 wide: its outer edge then falls exactly on the
    // picture's edge.
    const QRectF face(1, 1, w - 2, h - 2);
    QLinearGradient metal(face.topLeft(), face.bottomLeft());
    metal.setColorAt(0, QColor(92, 99, 110));
    metal.setColorAt(1, QColor(60, 65, 74));
    p.setPen(QPen(QColor(26, 29, 34), 2));
    p.setBrush(metal);
    p.drawRoundedRect(face, 10, 10);
    p.setPen(QPen(QColor(255, 255, 255, 50), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(face.adjusted(3, 3, -3, -3), 8, 8);
    // A strip is 42 high and starts 6 above its row, room for a 30-unit key with 6 above and
    // below. Row 40 gives a strip from 34 to 76.
    if (!look.xy) {
        // Two rows of sixteen keys.
        for (double y : {40.0, 100.0}) KeyStrip(p, QRectF(12, y - 6, w - 24, 42), QColor());
        for (QPointF at : {QPointF(10, 10), QPointF(w - 10, 10), QPointF(10, h - 10), QPointF(w - 10, h - 10)}) {
            Screw(p, at);
        }
    } else {
        // The virtual-matrix, source and destination rows, and the plate
        // of the panel's matrix on the right.
        const double plateLeft = w - 136;
        const QColor accents[] = {QColor(246, 206, 60), QColor(90, 200, 100), QColor(236, 90, 80)};
        const double rows[] = {22, 82, 142};
        for (int i = 0; i < 3; ++i) {
            // Index i pairs a row with its accent, so both arrays keep the same order. On a
            // 600-wide panel the plate starts at 464 and the strip runs from 14 to 450, leaving a
            // gap of 14.
            KeyStrip(p, QRectF(14, rows[i] - 6, plateLeft - 28, 42), accents[i]);
        }
        MatrixPlate(p, QRectF(plateLeft, 16, 120, h - 32), look.columns, look.rows);
        for (QPointF at : {QPointF(w - 8, 8), QPointF(w - 8, h - 8)}) Screw(p, at);
    }
    // Takes back the scale, render hint, pen and brush set above, so the caller's painter is as it
    // was.
    p.restore();
}

// --- Status pictures ------------------------------------------------------------------

void Padlock(QPainter& p, const QRectF& body) {
    p.setPen(QPen(QColor(110, 116, 126), body.width() * 0.16, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    const double r = body.width() * 0.3;
    // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock: 180 * 16
    // is the upper half of the ellipse.
    p.drawArc(QRectF(body.center().x() - r, body.top() - r * 1.7, 2 * r, 2 * r * 1.4), 0, 180 * 16);
    p.drawLine(QPointF(body.center().x() - r, body.top() - r * 1.0), QPointF(body.center().x() - r, body.top()));
    p.drawLine(QPointF(body.center().x() + r, body.top() - r * 1.0), QPointF(body.center().x() + r, body.top()));
    // Drawn after the shackle, so that the body lies over its feet.
    Box(p, body, QColor(236, 180, 40), 2.0, 1.6);
    p.setPen(Qt::NoPen);
    p.setBrush(Ink());
    // The keyhole has a fixed size while the shackle follows the body's width. The slot reaches
    // 4.5 below the centre, so a body less than 9 high would let it stick out; the smaller of the
    // two in use is 11 high.
    p.drawEllipse(QPointF(body.center().x(), body.center().y() - 1), 2.0, 2.0);
    p.drawRect(QRectF(body.center().x() - 0.9, body.center().y(), 1.8, 4.5));
}

// A small key face seen from above, in the status pictures.
void SmallKey(QPainter& p, const QRectF& rect, const QColor& colour) {
    p.setPen(QPen(QColor(24, 27, 32), 1.2));
    p.setBrush(QColor(52, 57, 66));
    p.drawRoundedRect(rect, 3, 3);
    // The cap leaves 3 units free at the bottom and 1.5 at the top, which makes the key look
    // raised.
    Box(p, rect.adjusted(2, 1.5, -2, -3), colour, 2.0, 1.0);
}

std::vector<Picture> MakeKeyPanelPictures() {
    std::vector<Picture> list;
    for (int base : kKeyBases) {
        const KeyClassLook& look = LookOf(base);
        // The position in both arrays is the offset from the base id: 12305 is the normal
        // destination key, 12306 the pressed and 12307 the focused one. KeyLegendArea relies on
        // offset 1 being the pressed face.
        const KeyState states[] = {KeyState::Normal, KeyState::Pressed, KeyState::Focused};
        const char* const suffixes[] = {"", ", pressed", ", with the focus"};
        for (int i = 0; i < 3; ++i) {
            const KeyState state = states[i];
            const QColor colour = look.colour;
            list.push_back({base + i, std::string(look.what) + suffixes[i],
                            [colour, state](QPainter& p, QSizeF size) {
                                // KeyCap's coordinates need this grid, the same one KeyLegendArea
                                // divides by. Colour and state are captured by value because the
                                // drawing happens long after the loop's variables are gone.
                                GridScope grid(p, size, kKeyGrid);
                                KeyCap(p, colour, state);
                            }});
        }
    }
    for (const PanelLook& look : kPanels) {
        // Capturing by reference works because kPanels lives as long as the program; a table local
        // to this function would leave the stored functions with dangling references.
        list.push_back({look.id, look.what, [&look](QPainter& p, QSizeF size) { PanelFace(p, look, size); }});
    }
    list.push_back({image_id::kRemapPassword, "padlock of the panel password", [](QPainter& p, QSizeF size) {
                        GridScope grid(p, size);
                        Padlock(p, QRectF(7, 14, 18, 15));
                    }});
    list.push_back({image_id::kRemapStatusEditing, "keys being edited", [](QPainter& p, QSizeF size) {
                        GridScope grid(p, size);
                        SmallKey(p, QRectF(1, 6, 20, 20), QColor(150, 220, 150));
                        // A pencil writing on the key.
                        p.setPen(QPen(QColor(60, 40, 10), 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                        p.setBrush(QColor(250, 190, 50));
                        p.drawPolygon(QPolygonF({QPointF(26, 2), QPointF(30.5, 6.5), QPointF(16, 21),
                                                 QPointF(11.5, 16.5)}));
                        p.setBrush(QColor(240, 210, 170));
                        // The tip shares the edge from (11.5, 16.5) to (16, 21) with the pencil's
                        // body, so moving one polygon means moving the other.
                        p.drawPolygon(QPolygonF({QPointF(11.5, 16.5), QPointF(16, 21), QPointF(9.5, 23)}));
                    }});
    list.push_back({image_id::kRemapStatusPassword, "password being entered", [](QPainter& p, QSizeF size) {
                        GridScope grid(p, size);
                        SmallKey(p, QRectF(1, 6, 20, 20), QColor(168, 200, 244));
                        p.setPen(Qt::NoPen);
                        p.setBrush(Ink());
                        // Dots at x = 6, 11 and 16, centred on the key, which spans 1 to 21.
                        for (int i = 0; i < 3; ++i) p.drawEllipse(QPointF(6 + i * 5, 15), 1.7, 1.7);
                        Padlock(p, QRectF(19, 18, 12, 11));
                    }});
    return list;
}

}  // namespace

// The list is built on the first call and never changed afterwards, so references and pointers to
// its entries stay valid until the program ends.
const std::vector<Picture>& KeyPanelPictures() {
    static const std::vector<Picture> list = MakeKeyPanelPictures();
    return list;
}

QRectF KeyLegendArea(int resourceId, QSizeF size) {
    // Meant for key face ids, which come in steps of five: 12306 gives 1, the pressed face; 12307
    // gives 2, and the focused face has the same top as the normal one.
    const int offset = (resourceId - 12300) % 5;
    const QRectF top = CapTop(offset == 1 ? KeyState::Pressed : KeyState::Normal);
    const double sx = size.width() / kKeyGrid;
    const double sy = size.height() / kKeyGrid;
    // From grid units to the drawn size: for 12306 at 60 by 60 both factors are 2, and the pressed
    // top (3.5, 4.5, 23, 22) becomes (7, 9, 46, 44).
    return {top.left() * sx, top.top() * sy, top.width() * sx, top.height() * sy};
}

}  // namespace qv::ui::pictures
