#pragma once
// The tables of pictures behind the image registry: the two tree image
// lists by index, and the key-panel pictures by resource id.

#include <QPainter>
#include <QRectF>
#include <QSizeF>
#include <functional>
#include <string>
#include <vector>

namespace qv::ui::pictures {

struct Picture {
    // The index in its image list, or the resource id.
    int id = 0;
    // What the picture shows.
    std::string what;
    // Paints the picture into (0, 0, size).
    std::function<void(QPainter&, QSizeF)> draw;
};

// A picture drawn on the square grid of the picture kit.
Picture OnGrid(int id, const char* what, std::function<void(QPainter&)> draw);

// The hardware tree's image list.
const std::vector<Picture>& HardwareList();
// The virtual-matrix tree's image list.
const std::vector<Picture>& VirtualMatrixList();
// The key remapping dialog's pictures: key faces, panel faces and status
// pictures.
const std::vector<Picture>& KeyPanelPictures();
// The program's own pictures: its icon, the tool pictures and the splash.
const std::vector<Picture>& ProgramPictures();

// Where the key face of that resource id, drawn at that size, leaves room
// for the text of what the key does.
QRectF KeyLegendArea(int resourceId, QSizeF size);

// The table's picture of that id; null when it has none.
const Picture* Find(const std::vector<Picture>& table, int id);

}  // namespace qv::ui::pictures
