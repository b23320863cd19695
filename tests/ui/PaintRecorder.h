#pragma once
// A paint device that records what a painter is asked to draw, so that tests
// can tell pictures drawn as shapes from texts.

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPicture>
#include <QStringList>
#include <QWidget>

namespace qv::test_support {

// A paint engine that keeps what it is asked to draw: the texts, and how
// many shapes and pixmaps.
class RecordingEngine : public QPaintEngine {
public:
    RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    using QPaintEngine::drawEllipse;
    using QPaintEngine::drawLines;
    using QPaintEngine::drawPoints;
    using QPaintEngine::drawPolygon;
    using QPaintEngine::drawRects;
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override { ++pixmaps; }
    void drawTextItem(const QPointF&, const QTextItem& item) override { texts << item.text(); }
    void drawPath(const QPainterPath&) override { ++shapes; }
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override { ++shapes; }
    void drawRects(const QRectF*, int count) override { shapes += count; }
    void drawLines(const QLineF*, int count) override { shapes += count; }
    void drawEllipse(const QRectF&) override { ++shapes; }
    void drawPoints(const QPointF*, int count) override { shapes += count; }
    Type type() const override { return QPaintEngine::User; }

    QStringList texts;
    int shapes = 0;
    int pixmaps = 0;
};

class RecordingDevice : public QPaintDevice {
public:
    explicit RecordingDevice(QSize size) : size_(size) {}
    ~RecordingDevice() override = default;
    QPaintEngine* paintEngine() const override { return &engine; }
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
            case PdmWidth: return size_.width();
            case PdmHeight: return size_.height();
            case PdmWidthMM: return size_.width() / 4;
            case PdmHeightMM: return size_.height() / 4;
            case PdmDpiX:
            case PdmDpiY:
            case PdmPhysicalDpiX:
            case PdmPhysicalDpiY: return 96;
            case PdmDepth: return 32;
            case PdmNumColors: return 0x7fffffff;
            case PdmDevicePixelRatio: return 1;
            case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
            default: return 0;
        }
    }
    mutable RecordingEngine engine;

private:
    QSize size_;
};

// What painting asked of the engine.
struct Drawing {
    QStringList texts;
    int shapes = 0;
};

template <class Paint>
Drawing Record(QSize size, Paint paint) {
    RecordingDevice device(size);
    {
        QPainter painter(&device);
        paint(painter);
    }
    return {device.engine.texts, device.engine.shapes};
}

// What painting the widget, with its children, asks.
inline Drawing RecordWidget(QWidget& widget) {
    QPicture picture;
    widget.render(&picture);
    return Record(widget.size(), [&](QPainter& painter) { picture.play(&painter); });
}

}  // namespace qv::test_support
