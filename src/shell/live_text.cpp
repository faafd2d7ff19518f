#include "shell/live_text.h"

#include <QEvent>
#include <QGlyphRun>
#include <QHash>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QTextDocument>
#include <QVarLengthArray>
#include <algorithm>
#include <array>
#include <cmath>
#include <map>

namespace {

// A colour's pixel as a painter fills it into an image of the format.
QRgb PaintedPixel(QColor colour, QImage::Format format) {
    QImage one(1, 1, format);
    one.fill(0u);
    QPainter(&one).fillRect(0, 0, 1, 1, colour);
    return reinterpret_cast<const QRgb*>(one.constScanLine(0))[0];
}

}  // namespace

// The glyphs of one font drawn in one pen over one box colour, into images of one format, each cut
// to the pixels it changes, by glyph and by the step within a pixel it is placed at.
struct LiveText::Tiles {
    // A glyph's image (null: it changes no pixel) and its place from the glyph's whole-pixel origin
    // on the baseline. Not whole: it reached past the room it was drawn in, and is drawn anew.
    struct Tile {
        QImage image;
        QPoint offset;
        bool whole = true;
    };
    QRawFont font;
    QColor fill, pen;
    QImage::Format format = QImage::Format_Invalid;
    // The box's colour as the painter fills it: a glyph's image is drawn over the very pixels the
    // box has, which filling the image with the colour itself may round otherwise.
    QRgb fillPixel = 0;
    QHash<quint64, Tile> kept;
    // Each 1/64-pixel offset's first offset that draws alike: the font engine places glyphs at a few
    // steps within a pixel (or at whole pixels), so one image serves every offset of its step.
    std::array<quint8, 64> stepOf{};
    bool stepsFound = false;

    const Tile& For(quint32 glyph, int frac64);
    QImage Drawn(quint32 glyph, int frac64, const QRect& area) const;
    void FindSteps();
    static std::shared_ptr<Tiles> Shared(const QFont& from, const QRawFont& font, QColor fill, QColor pen,
                                         QImage::Format format);
};

std::shared_ptr<LiveText::Tiles> LiveText::Tiles::Shared(const QFont& from, const QRawFont& font, QColor fill,
                                                         QColor pen, QImage::Format format) {
    static std::map<QString, std::weak_ptr<Tiles>> all;
    // The font's key names its family, size, weight, style and strategy; the pixel size, the screen's.
    const QString key = QStringLiteral("%1|%2|%3|%4|%5")
                            .arg(from.key())
                            .arg(font.pixelSize())
                            .arg(fill.rgba())
                            .arg(pen.rgba())
                            .arg(int(format));
    std::weak_ptr<Tiles>& slot = all[key];
    std::shared_ptr<Tiles> tiles = slot.lock();
    if (!tiles) {
        // Sets no value uses any more go when a new one is made.
        for (auto i = all.begin(); i != all.end();) i = i->second.expired() && i->first != key ? all.erase(i) : std::next(i);
        tiles = std::make_shared<Tiles>();
        tiles->font = font;
        tiles->fill = fill;
        tiles->pen = pen;
        tiles->format = format;
        tiles->fillPixel = PaintedPixel(fill, format);
        slot = tiles;
    }
    return tiles;
}

struct LiveText::Run {
    QList<quint32> glyphs;
    QList<QPointF> positions;
    qreal width = 0;
};

namespace {

// Characters drawn one glyph each, left to right, with no shaping: Latin, Greek (Ω, µ) and the
// signs a reading carries; combining marks and the scripts that need shaping are left to the label.
bool DrawnOneByOne(QChar c) {
    const char16_t u = c.unicode();
    return u >= 0x20 && (u < 0x7F || (u >= 0xA0 && u < 0x300) || (u >= 0x370 && u < 0x400));
}

}  // namespace

LiveText::LiveText(QWidget* parent) : QLabel(parent) {}

bool LiveText::MakeRun(Run& run) const {
    const QString t = text();
    if (!isEnabled() || wordWrap() || buddy() || testAttribute(Qt::WA_StyleSheet) || !pixmap().isNull()) return false;
    if (textFormat() == Qt::RichText || (textFormat() == Qt::AutoText && Qt::mightBeRichText(t))) return false;
    if (textInteractionFlags() & (Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard | Qt::TextEditable))
        return false;
    for (QChar c : t)
        if (!DrawnOneByOne(c)) return false;
    if (t.isEmpty()) return true;
    if (!rawMade_) {
        raw_ = QRawFont::fromFont(font());
        rawMade_ = true;
    }
    if (!raw_.isValid()) return false;
    run.glyphs = raw_.glyphIndexesForString(t);
    if (run.glyphs.size() != t.size() || run.glyphs.contains(0u)) return false;  // a glyph the font lacks
    const QList<QPointF> advances = raw_.advancesForGlyphIndexes(run.glyphs, QRawFont::KernedAdvances);
    run.positions.reserve(advances.size());
    for (const QPointF& a : advances) {
        run.positions << QPointF(run.width, 0);
        run.width += a.x();
    }
    return true;
}

bool LiveText::DrawsGlyphs() const {
    Run run;
    return !text().isEmpty() && MakeRun(run);
}

void LiveText::DrawBox(QPainter& p) const {
    if (frameShape() == QFrame::NoFrame) return;
    if (frameShape() != QFrame::Box || frameShadow() != QFrame::Plain || lineWidth() != 1) {
        const_cast<LiveText*>(this)->drawFrame(&p);
        return;
    }
    // The one-pixel box a plain frame draws, in the text's colour, as four strips.
    const QPalette::ColorGroup group = isActiveWindow() ? QPalette::Active : QPalette::Inactive;
    const QColor c = palette().color(group, QPalette::WindowText);
    const QRect r = frameRect();
    p.fillRect(r.left(), r.top(), r.width(), 1, c);
    p.fillRect(r.left(), r.bottom(), r.width(), 1, c);
    p.fillRect(r.left(), r.top() + 1, 1, r.height() - 2, c);
    p.fillRect(r.right(), r.top() + 1, 1, r.height() - 2, c);
}

// The one opaque colour the label fills its background with; none when it fills nothing or not so.
std::optional<QColor> LiveText::FillColour() const {
    if (!autoFillBackground()) return std::nullopt;
    const QBrush& brush = palette().brush(backgroundRole());
    if (brush.style() != Qt::SolidPattern || brush.color().alpha() != 255) return std::nullopt;
    return brush.color();
}

void LiveText::paintEvent(QPaintEvent* e) {
    lastPaint_ = Painted::AsLabel;
    // A label that fills its background in one colour fills it here, with the painter that draws its
    // text, rather than having the toolkit begin a painter of its own for it first at every new value.
    const std::optional<QColor> fill = FillColour();
    const bool filledHere = testAttribute(Qt::WA_OpaquePaintEvent);
    if (fill.has_value() != filledHere) {
        setAttribute(Qt::WA_OpaquePaintEvent, fill.has_value());
        if (filledHere) update();  // no longer filled: this time nothing painted what lies under it
    }
    Run run;
    if (!MakeRun(run)) {
        if (filledHere && fill) QPainter(this).fillRect(e->rect(), *fill);
        QLabel::paintEvent(e);
        return;
    }
    QPainter p(this);
    if (filledHere && fill) p.fillRect(e->rect(), *fill);
    DrawBox(p);
    lastPaint_ = Painted::Glyphs;
    if (run.glyphs.isEmpty()) return;

    // The text's place as a label finds it: inside the margin and, beside a frame, the indent.
    QRect cr = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    const Qt::Alignment align = QStyle::visualAlignment(Qt::LeftToRight, alignment());
    int indentBy = indent();
    if (indentBy < 0 && frameWidth()) indentBy = fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 - margin();
    if (indentBy > 0) {
        if (align & Qt::AlignLeft) cr.setLeft(cr.left() + indentBy);
        if (align & Qt::AlignRight) cr.setRight(cr.right() - indentBy);
        if (align & Qt::AlignTop) cr.setTop(cr.top() + indentBy);
        if (align & Qt::AlignBottom) cr.setBottom(cr.bottom() - indentBy);
    }
    qreal x = cr.left();
    if (align & Qt::AlignRight)
        x = cr.right() + 1 - run.width;
    else if (align & Qt::AlignHCenter)
        x = cr.left() + (cr.width() - run.width) / 2;
    const qreal height = raw_.ascent() + raw_.descent();
    qreal top = cr.top();
    if (align & Qt::AlignBottom)
        top = cr.bottom() + 1 - height;
    else if (align & Qt::AlignVCenter)
        top = cr.top() + (cr.height() - height) / 2;

    const QPalette::ColorGroup group = isActiveWindow() ? QPalette::Active : QPalette::Inactive;
    const QColor pen = palette().color(group, foregroundRole());
    // Whole pixels: the glyphs come out as sharp as a label's and from one cached image each.
    const QPoint origin(qRound(x), qRound(top + raw_.ascent()));
    if (filledHere && fill && PutTiles(p, run, origin, *fill, pen)) {
        lastPaint_ = Painted::KeptImages;
        return;
    }
    QGlyphRun glyphs;
    glyphs.setRawFont(raw_);
    glyphs.setGlyphIndexes(run.glyphs);
    glyphs.setPositions(run.positions);
    p.setPen(pen);
    p.drawGlyphRun(origin, glyphs);
}

// Over a box of one colour, a glyph drawn anew gives the pixels its kept image gives, and putting an
// image down costs a fraction of drawing a glyph. Where two glyphs' images would overlap, or an image
// would reach the frame, or the painter does more than shift by whole pixels, the glyphs are drawn.
bool LiveText::PutTiles(QPainter& p, const Run& run, QPoint origin, QColor fill, QColor pen) {
    if (!keepTiles_) return false;
    QPaintDevice* device = p.paintEngine() ? p.paintEngine()->paintDevice() : nullptr;
    if (!device || device->devType() != QInternal::Image || device->devicePixelRatio() != 1) return false;
    const QTransform t = p.deviceTransform();
    if (t.type() > QTransform::TxTranslate || t.dx() != std::floor(t.dx()) || t.dy() != std::floor(t.dy())) return false;
    const QImage::Format format = static_cast<QImage*>(device)->format();
    if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32_Premultiplied) return false;
    if (!tiles_ || tiles_->fill != fill || tiles_->pen != pen || tiles_->format != format)
        tiles_ = Tiles::Shared(font(), raw_, fill, pen, format);
    const QRect inside = contentsRect();
    // Copies: a new tile may move the kept ones.
    QVarLengthArray<std::pair<QPoint, QImage>, 16> put;
    for (qsizetype i = 0; i < run.glyphs.size(); ++i) {
        const qint64 at = qRound64((origin.x() + run.positions[i].x()) * 64);
        const int frac = static_cast<int>(at & 63);
        const Tiles::Tile& tile = tiles_->For(run.glyphs[i], frac);
        if (!tile.whole) return false;
        if (tile.image.isNull()) continue;  // a space
        const QPoint where = QPoint(static_cast<int>((at - frac) / 64), origin.y()) + tile.offset;
        const QRect box(where, tile.image.size());
        if (!inside.contains(box)) return false;
        for (const auto& [place, image] : put)
            if (box.intersects(QRect(place, image.size()))) return false;
        put.append({where, tile.image});
    }
    for (const auto& [place, image] : put) p.drawImage(place, image);
    return true;
}

qsizetype LiveText::KeptGlyphImages() const { return tiles_ ? tiles_->kept.size() : 0; }

// The glyph drawn at the offset into an image of the area (from its origin on the baseline).
QImage LiveText::Tiles::Drawn(quint32 glyph, int frac64, const QRect& area) const {
    QImage image(area.size(), format);
    image.fill(fillPixel);
    QPainter p(&image);
    p.setPen(pen);
    QGlyphRun one;
    one.setRawFont(font);
    one.setGlyphIndexes({glyph});
    one.setPositions({QPointF(frac64 / 64.0, 0)});
    p.drawGlyphRun(QPointF(-area.x(), -area.y()), one);
    return image;
}

// Offsets draw alike when two round glyphs come out the same at both; glyphs the font lacks leave
// every offset its own.
void LiveText::Tiles::FindSteps() {
    stepsFound = true;
    for (int f = 0; f < 64; ++f) stepOf[static_cast<size_t>(f)] = static_cast<quint8>(f);
    const QList<quint32> probes = font.glyphIndexesForString(QStringLiteral("08"));
    if (probes.size() != 2 || probes.contains(0u)) return;
    std::array<std::array<QImage, 64>, 2> drawn;
    for (size_t g = 0; g < 2; ++g) {
        const QRect area = font.boundingRect(probes[static_cast<qsizetype>(g)]).toAlignedRect().adjusted(-2, -2, 3, 2);
        for (int f = 0; f < 64; ++f) drawn[g][static_cast<size_t>(f)] = Drawn(probes[static_cast<qsizetype>(g)], f, area);
    }
    for (size_t f = 1; f < 64; ++f)
        for (size_t first = 0; first < f; ++first)
            if (stepOf[first] == first && drawn[0][f] == drawn[0][first] && drawn[1][f] == drawn[1][first]) {
                stepOf[f] = static_cast<quint8>(first);
                break;
            }
}

const LiveText::Tiles::Tile& LiveText::Tiles::For(quint32 glyph, int frac64) {
    if (!stepsFound) FindSteps();
    frac64 = stepOf[static_cast<size_t>(frac64)];
    const quint64 key = (quint64{glyph} << 6) | static_cast<quint64>(frac64);
    auto found = kept.constFind(key);
    if (found != kept.constEnd()) return *found;
    // Every glyph of a reading at every step many times over; more only for texts of all kinds.
    if (kept.size() >= 2048) kept.clear();
    // Drawn with room around the glyph's outline, then cut to the pixels it changed.
    constexpr int kRoom = 4;
    const QRect outline = font.boundingRect(glyph).translated(frac64 / 64.0, 0).toAlignedRect();
    const QRect area = outline.adjusted(-kRoom, -kRoom, kRoom, kRoom);
    const QImage image = Drawn(glyph, frac64, area);
    int left = image.width(), right = -1, topmost = image.height(), bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (line[x] != fillPixel) {
                left = std::min(left, x);
                right = std::max(right, x);
                topmost = std::min(topmost, y);
                bottom = std::max(bottom, y);
            }
    }
    const QRect ink = right < 0 ? QRect() : QRect(QPoint(left, topmost), QPoint(right, bottom));
    Tile tile;
    if (!ink.isEmpty()) {
        if (ink.left() == 0 || ink.top() == 0 || ink.right() == image.width() - 1 || ink.bottom() == image.height() - 1)
            tile.whole = false;  // ink to the edge: more than its outline, left to the painter
        else {
            tile.image = image.copy(ink);
            tile.offset = area.topLeft() + ink.topLeft();
        }
    }
    return *kept.insert(key, tile);
}

void LiveText::changeEvent(QEvent* e) {
    if (e->type() == QEvent::FontChange) {
        rawMade_ = false;
        tiles_.reset();
    }
    QLabel::changeEvent(e);
}
