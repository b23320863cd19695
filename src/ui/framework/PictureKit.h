#pragma once
// The drawing vocabulary of the program's small pictures: every picture is
// drawn with these shapes on a square grid of kGrid units, with one outline
// width and one set of colours, so that the pictures of the trees, the panes
// and the dialogs look alike at every size.

#include <QColor>
#include <QPainter>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <initializer_list>

namespace qv::ui::pictures {

// The units of the square drawing grid; the painter scales them to the size
// asked for.
inline constexpr double kGrid = 32.0;
// The outline width in grid units: one pixel at 16 pixels.
inline constexpr double kLine = 2.0;

// The outline of dark shapes and the ink of arrows and marks.
QColor Ink();
// The darker edge of a filled shape.
QColor EdgeOf(const QColor& fill);

// Maps the grid onto (0, 0, size) for the life of the scope, with smooth
// edges; the painter's state is restored at the end.
class GridScope {
public:
    GridScope(QPainter& painter, QSizeF size, double grid = kGrid);
    ~GridScope();
    GridScope(const GridScope&) = delete;
    GridScope& operator=(const GridScope&) = delete;

private:
    QPainter& painter_;
};

// A rectangle filled from a lighter top to the colour at the bottom, with
// the colour's edge as outline.
void Box(QPainter& painter, const QRectF& rect, const QColor& fill, double radius = 2.0,
         double line = kLine);
// A filled circle with the colour's edge.
void Disc(QPainter& painter, QPointF centre, double radius, const QColor& fill,
          double line = kLine);
// A straight arrow with a filled head at `to`.
void Arrow(QPainter& painter, QPointF from, QPointF to, const QColor& colour,
           double width = 3.0, double head = 5.0);
// A round badge in the lower right corner (centre (24, 24)) whose mark the
// caller draws inside it.
void Badge(QPainter& painter, const QColor& fill, QPointF centre = {24.5, 24.5},
           double radius = 7.0);

// What a signal, a board or a virtual matrix carries.
enum class Signal {
    Audio,
    Video,
    Sync,
    Wideband,
    Stereo,
    Unspecified,
    SerialDigital,
    SDVideo,
    HDVideo,
    DVI,
    Rs422,
    QJ,
    HDMI,
    Lintro,
    Mono,
    Composite,
    StereoPair,
    RGsB,
    RGBS,
    RGBHV,
    RGBHVAudio,
    Audio4,
    Audio51,
    Audio71,
};

// The colour of the signal's family.
QColor SignalColour(Signal signal);
// The signal's mark, light on the signal's colour, inside the box.
void SignalMark(QPainter& painter, Signal signal, const QRectF& box);

// --- Shapes of the node pictures --------------------------------------------------------

// The front of a rack frame between the heights top and bottom, with its
// mounting ears; answers the front's inner rectangle.
QRectF Chassis(QPainter& painter, double top, double bottom, const QColor& colour);
// A crosspoint matrix: rows and columns of lines, lit at the diagonal.
void Crosspoints(QPainter& painter, const QRectF& area, int lines, const QColor& line,
                 const QColor& lit);
// Rows of small connector sockets.
void Sockets(QPainter& painter, const QRectF& area, int columns, int rows, const QColor& colour);
// A circuit card seen from the front, with its edge connector at the bottom;
// answers the card's face.
QRectF Card(QPainter& painter, const QColor& colour);
// A folder.
void Folder(QPainter& painter, const QColor& colour = QColor(240, 196, 72));
// A panel of keys: a face with rows of keys, each row in its own colour
// (cycling through rowColours).
void Keypad(QPainter& painter, const QRectF& face, int columns, int rows,
            std::initializer_list<QColor> rowColours);
// A small liquid-crystal display.
void Display(QPainter& painter, const QRectF& rect);
// A processor chip.
void Chip(QPainter& painter, const QRectF& rect);
// A D-sub connector face with its pins.
void DSub(QPainter& painter, const QRectF& rect, const QColor& shell);
// A question mark drawn as strokes.
void QuestionMark(QPainter& painter, const QRectF& box, const QColor& colour, double width);
// A five-pointed star.
void Star(QPainter& painter, QPointF centre, double outer, const QColor& fill);
// A tick.
void Tick(QPainter& painter, const QRectF& box, const QColor& colour, double width);
// An exclamation mark drawn as a stroke and a dot.
void Exclamation(QPainter& painter, const QRectF& box, const QColor& colour, double width);

}  // namespace qv::ui::pictures
