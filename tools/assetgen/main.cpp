// Draws every picture and writes every sound the game shows, deterministically, into a target
// folder laid out like the source tree (res/, skin/image/1024/, skin/image/800/, actionskin/,
// avactskin/). Run: junqi_assetgen <output-folder>. The CJK text uses the WenQuanYi Zen Hei
// file given by JUNQI_CJK_FONT (default: the Debian path).

#include "ImageFiles.h"
#include "SkinLayout.h"

#include "app/PieceStrip.h"
#include "model/BoardGeometry.h"

#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTextStream>

#include <iconv.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Converts the whole text in one iconv call, which moves the pointers and counts down the room
// left. The buffer is larger than GBK can need: "军旗" is 6 bytes of UTF-8, gets 28 bytes of room
// and uses 4. A failed conversion ends the process, so no partly converted text reaches a file.
QByteArray ToGbk(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    iconv_t converter = iconv_open("GBK", "UTF-8");
    QByteArray gbk(utf8.size() * 2 + 16, '\0');
    // iconv asks for a non-const input pointer but moves only the pointer, not the bytes behind
    // it.
    char* in = const_cast<char*>(utf8.data());
    std::size_t inLeft = static_cast<std::size_t>(utf8.size());
    char* outPointer = gbk.data();
    std::size_t outLeft = static_cast<std::size_t>(gbk.size());
    // The failed iconv_open is tested first, so that iconv is not called with an invalid
    // converter.
    if (converter == reinterpret_cast<iconv_t>(-1) ||
        iconv(converter, &in, &inLeft, &outPointer, &outLeft) == static_cast<std::size_t>(-1)) {
        std::fprintf(stderr, "cannot convert to GBK\n");
        std::exit(1);
    }
    iconv_close(converter);
    // outLeft is the unused tail of the buffer; cutting it off removes the zero bytes it was
    // filled with.
    gbk.truncate(static_cast<int>(gbk.size() - static_cast<int>(outLeft)));
    return gbk;
}

// Set once in main before anything is drawn or written: Path puts out in front of each file name,
// and Font draws with family.
QString out;
QString family;

// The listing printed by main cuts off exactly this prefix, out and one slash, so the two must
// change together.
QString Path(const QString& relative) {
    return out + "/" + relative;
}

// A new QImage holds undefined pixels, so the fill is needed even for a transparent picture: parts
// that no drawing covers would otherwise change from run to run.
QImage Canvas(int width, int height, QColor fill = Qt::transparent) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(fill);
    return image;
}

// The size is in pixels, not points, so it does not depend on the resolution of a screen.
QFont Font(int pixels, bool bold = false) {
    QFont font(family);
    font.setPixelSize(pixels);
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

void Text(QPainter& painter, const QRectF& rect, const QString& text, int pixels, QColor colour,
          bool bold = false, int flags = Qt::AlignCenter) {
    // The font and pen stay changed in the caller's painter. Loops that draw a shape and then a
    // text set their pen again on each round for this reason.
    painter.setFont(Font(pixels, bold));
    painter.setPen(colour);
    painter.drawText(rect, flags, text);
}

// ---- pieces -------------------------------------------------------------------------------

const QColor kOwnerColours[4] = {QColor(196, 40, 36), QColor(34, 128, 60), QColor(36, 78, 180),
                                 QColor(128, 56, 150)};

// Kinds run from -2 to 9 and are shifted by 2 into the table: -2 is the first name, 9 the last.
// Other values give an empty string, which draws nothing.
QString KindName(int kind) {
    static const char* const names[] = {"军旗", "地雷", "炸弹", "工兵", "排长", "连长",
                                        "营长", "团长", "旅长", "师长", "军长", "司令"};
    return kind >= -2 && kind <= 9 ? QString::fromUtf8(names[kind + 2]) : QString();
}

// The face of a piece: a raised tile in its owner's colour with the kind's name; no name for
// the back of a piece. mark draws the small diamond of a face-down key.
void DrawPiece(QPainter& painter, const QRectF& cell, int owner, int kind, bool front,
               bool mark = false) {
    // Saved and restored because Text and the shapes below change the pen, brush and font, and
    // callers draw many pieces with one painter.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QRectF tile = cell.adjusted(1, 1, -1, -1);
    // owner indexes the four colours without a check, so it must be 0 to 3.
    const QColor base = kOwnerColours[owner];
    QLinearGradient gradient(tile.topLeft(), tile.bottomLeft());
    if (front) {
        gradient.setColorAt(0, QColor(255, 250, 236));
        gradient.setColorAt(1, QColor(232, 220, 190));
    } else {
        gradient.setColorAt(0, base.lighter(135));
        gradient.setColorAt(1, base.darker(120));
    }
    painter.setPen(QPen(base.darker(140), 1.2));
    painter.setBrush(gradient);
    painter.drawRoundedRect(tile, 4, 4);
    if (front) {
        // The inner line only where the tile leaves room for it beside the name.
        if (tile.width() >= 30) {
            painter.setPen(QPen(base, 1));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(tile.adjusted(2, 2, -2, -2), 3, 3);
        }
        // The smaller of two limits, so that the two characters of a name fit both ways. A 36 x 28
        // cell leaves a 34 x 26 tile and gives 14 pixels; a 26 x 20 cell gives 9; a 32 x 32 cell
        // gives 12, limited by its width.
        const int pixels = static_cast<int>(std::min(tile.height() * 0.55, tile.width() / 2.4));
        Text(painter, tile, KindName(kind), pixels, base.darker(115), true);
    } else if (mark) {
        QPainterPath diamond;
        const QPointF c = tile.center();
        // A quarter of the shorter side is the distance from centre to tip: 7.5 pixels on the
        // 30-pixel tile of a 32 x 32 picture.
        const double r = std::min(tile.width(), tile.height()) / 4;
        diamond.moveTo(c.x(), c.y() - r);
        diamond.lineTo(c.x() + r, c.y());
        diamond.lineTo(c.x(), c.y() + r);
        diamond.lineTo(c.x() - r, c.y());
        diamond.closeSubpath();
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 255, 255, 200));
        painter.drawPath(diamond);
    } else {
        painter.setPen(QPen(QColor(255, 255, 255, 150), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(tile.adjusted(3, 3, -3, -3), 2, 2);
    }
    painter.restore();
}

// The piece strip (app/PieceStrip.h): column 0 the back, then the kinds by their column, one row
// per owner. The board draws whole cells, so the corners around a tile take the field's wood
// colour.
QImage PieceStripImage(const SkinLayout& skin) {
    const int w = skin.pieceWidth;
    const int h = skin.pieceHeight;
    QImage image = Canvas(PieceStrip::kColumns * w, PieceStrip::kRows * h, QColor(226, 196, 140));
    QPainter painter(&image);
    // Row and owner are the same number. The backs are drawn with kind 0, which has no effect
    // because the name is drawn on fronts alone.
    for (int owner = 0; owner < PieceStrip::kRows; ++owner) {
        DrawPiece(painter, QRectF(0, owner * h, w, h), owner, 0, false);
        for (int kind = -2; kind <= 9; ++kind)
            DrawPiece(painter, QRectF(PieceStrip::ColumnOfKind(kind) * w, owner * h, w, h), owner,
                      kind, true);
    }
    return image;
}

// A front's file number is the owner's base plus the kind's offset: owner 0 with kind -2 gives 221
// + 12 = 233, with kind 9 gives 221 + 18 = 239. The offsets are the even numbers from 0 to 22,
// each used once, so bases one apart interleave without a clash: 221 to 243 are odd, 222 to 244
// even. Backs and marked backs have number tables of their own.
void WritePieceBitmaps() {
    static const int offsets[] = {12, 4, 0, 14, 10, 6, 22, 20, 8, 16, 2, 18}; // by kind -2..9
    static const int bases[] = {221, 222, 521, 522};
    static const int backs[] = {245, 246, 545, 546};
    static const int keys[] = {253, 251, 252, 250};
    for (int owner = 0; owner < 4; ++owner) {
        for (int kind = -2; kind <= 9; ++kind) {
            QImage image = Canvas(32, 32, QColor(236, 224, 196));
            QPainter painter(&image);
            DrawPiece(painter, QRectF(0, 0, 32, 32), owner, kind, true);
            // Drawing must be finished before the image is read for writing.
            painter.end();
            WriteBmp(Path(QString("res/bitmaps/%1.bmp").arg(bases[owner] + offsets[kind + 2])),
                     image);
        }
        // Variant 0 is the plain back, variant 1 the back with the diamond: for owner 0 the files
        // 245 and 253.
        for (int variant = 0; variant < 2; ++variant) {
            QImage image = Canvas(32, 32, QColor(236, 224, 196));
            QPainter painter(&image);
            DrawPiece(painter, QRectF(0, 0, 32, 32), owner, 0, false, variant == 1);
            painter.end();
            const int id = variant == 0 ? backs[owner] : keys[owner];
            WriteBmp(Path(QString("res/bitmaps/%1.bmp").arg(id)), image);
        }
    }
}

// ---- the field ----------------------------------------------------------------------------

using namespace BoardGeometry;

// Looks at the two ends only; that they are neighbours is up to the caller.
bool IsRailStep(int x1, int y1, int x2, int y2) {
    return IsRailwayPoint(x1, y1) && IsRailwayPoint(x2, y2);
}

// Paints in layers, and the order matters: planks, roads, railways, then posts, which cover the
// line ends that meet at their centres. fourSeats changes only the colours of the side arms; the
// points and lines stay the same.
void DrawField(QPainter& painter, const SkinLayout& skin, bool fourSeats) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    const auto px = [&](int x) { return static_cast<double>(skin.PixelX(x)); };
    const auto py = [&](int y) { return static_cast<double>(skin.PixelY(y)); };
    const double hx = skin.stepX / 2.0;
    const double hy = skin.stepY / 2.0;

    // The arms and the centre: one plank each, the unused side arms of a two-seat table dimmed.
    const QColor wood(226, 196, 140);
    const QColor dim(196, 184, 160);
    // Takes the first and last grid point of a block and widens it by half a step less 3 pixels on
    // each side, so neighbouring planks leave a gap of 6. In the large skin the top arm, columns 6
    // to 10 and rows 0 to 5, becomes 160 + 40 - 6 = 194 wide and 175 + 35 - 6 = 204 high.
    auto plank = [&](int x0, int y0, int x1, int y1, QColor colour) {
        const QRectF rect(px(x0) - hx + 3, py(y0) - hy + 3, px(x1) - px(x0) + 2 * hx - 6,
                          py(y1) - py(y0) + 2 * hy - 6);
        QLinearGradient gradient(rect.topLeft(), rect.bottomRight());
        gradient.setColorAt(0, colour.lighter(108));
        gradient.setColorAt(1, colour.darker(104));
        painter.setPen(QPen(QColor(120, 84, 40), 2));
        painter.setBrush(gradient);
        painter.drawRoundedRect(rect, 6, 6);
    };
    plank(6, 11, 10, 16, wood);
    plank(6, 0, 10, 5, wood);
    plank(0, 6, 5, 10, fourSeats ? wood : dim);
    plank(11, 6, 16, 10, fourSeats ? wood : dim);
    plank(6, 6, 10, 10, QColor(214, 186, 132));

    // Roads: thin lines between neighbouring points, diagonals through the camps.
    QPen road(QColor(92, 64, 30), 1.4);
    painter.setPen(road);
    // Each point looks only to its right and downwards, so a straight road is drawn once. Steps
    // between two railway points are left to the railway pass. At the edges the neighbour lies
    // outside the grid, so IsBoardPoint has to answer for such points too.
    for (int y = 0; y < kGridSize; ++y)
        for (int x = 0; x < kGridSize; ++x) {
            if (!IsBoardPoint(x, y))
                continue;
            if (IsBoardPoint(x + 1, y) && !IsRailStep(x, y, x + 1, y))
                painter.drawLine(QPointF(px(x), py(y)), QPointF(px(x + 1), py(y)));
            if (IsBoardPoint(x, y + 1) && !IsRailStep(x, y, x, y + 1))
                painter.drawLine(QPointF(px(x), py(y)), QPointF(px(x), py(y + 1)));
            // A camp is joined to the diagonal neighbours that are on the board, in all four
            // directions.
            if (IsCampPoint(x, y))
                for (int dx : {-1, 1})
                    for (int dy : {-1, 1})
                        if (IsBoardPoint(x + dx, y + dy))
                            painter.drawLine(QPointF(px(x), py(y)),
                                             QPointF(px(x + dx), py(y + dy)));
        }

    // Railways: a dark bed with light sleepers, straight steps, centre gaps stepped over, and
    // the four curved corner links.
    QPainterPath rails;
    for (int y = 0; y < kGridSize; ++y)
        for (int x = 0; x < kGridSize; ++x) {
            if (!IsRailwayPoint(x, y))
                continue;
            // Steps go right and down only, so a link is added once; a link added twice would be
            // stroked twice.
            for (const auto& [dx, dy] : {std::pair{1, 0}, std::pair{0, 1}}) {
                int nx = x + dx, ny = y + dy;
                // A step that would end in a gap is lengthened to the point behind it: (x, y) to
                // (x + 1, y) becomes (x, y) to (x + 2, y). The test below then decides whether a
                // railway point is there.
                if (IsCentreGap(nx, ny)) {
                    nx += dx;
                    ny += dy;
                }
                if (IsRailwayPoint(nx, ny)) {
                    rails.moveTo(px(x), py(y));
                    rails.lineTo(px(nx), py(ny));
                }
            }
        }
    // Each row holds the two ends of a curve, x and y of the first and then of the second: (6, 11)
    // in the bottom arm to (5, 10) in the left arm, and so on for the other corners.
    const int corners[4][4] = {{6, 11, 5, 10}, {10, 11, 11, 10}, {6, 5, 5, 6}, {10, 5, 11, 6}};
    for (const auto& link : corners) {
        // A quarter bend through the corner between the two arms.
        const QPointF a(px(link[0]), py(link[1]));
        const QPointF b(px(link[2]), py(link[3]));
        // The control point takes its column from the first end and its row from the second. For
        // the first link that is (6, 10), a corner point of the centre; the curve is pulled
        // towards it without reaching it.
        const QPointF bend(link[0] == 6 || link[0] == 10 ? a.x() : b.x(),
                           link[0] == 6 || link[0] == 10 ? b.y() : a.y());
        rails.moveTo(a);
        rails.quadTo(bend, b);
    }
    // The brush still holds a plank's gradient, and drawPath would fill the curves with it.
    painter.setBrush(Qt::NoBrush);
    // The same path is stroked twice, a wide dark line and then a narrow dashed light one on top.
    // Swapping the two would hide the sleepers under the bed.
    painter.setPen(QPen(QColor(40, 32, 28), 4.5, Qt::SolidLine, Qt::RoundCap));
    painter.drawPath(rails);
    painter.setPen(QPen(QColor(248, 244, 230), 1.6, Qt::DashLine, Qt::FlatCap));
    painter.drawPath(rails);

    // Posts: stations, camps (circles) and headquarters (arched).
    const double w = skin.pieceWidth;
    const double h = skin.pieceHeight;
    for (int y = 0; y < kGridSize; ++y)
        for (int x = 0; x < kGridSize; ++x) {
            if (!IsBoardPoint(x, y) || IsCentreGap(x, y))
                continue;
            const QPointF c(px(x), py(y));
            // In a two-seat field the posts of the side arms, columns 0 to 5 and 11 to 16, are
            // paler, in step with their dimmed planks.
            const bool side = (x <= 5 || x >= 11) && !fourSeats;
            const QColor face = side ? QColor(214, 206, 188) : QColor(246, 232, 200);
            painter.setPen(QPen(QColor(100, 70, 36), 1.2));
            painter.setBrush(face);
            if (IsCampPoint(x, y)) {
                // The ellipse has the proportions of a piece cell: for 36 x 28 the half height is
                // 11.76 and the half width 15.12.
                const double r = std::min(w, h) * 0.42;
                painter.drawEllipse(c, r * w / h, r);
            } else if (IsHeadquartersPoint(x, y)) {
                // Replaces the face colour chosen above, so headquarters look alike on dimmed and
                // normal arms.
                painter.setBrush(QColor(236, 210, 170));
                painter.drawRoundedRect(QRectF(c.x() - w / 2 - 1, c.y() - h / 2 - 1, w + 2, h + 2),
                                        h / 2.5, h / 2.5);
                painter.setPen(QPen(QColor(150, 40, 30), 1));
                painter.setBrush(Qt::NoBrush);
                painter.drawRoundedRect(QRectF(c.x() - w / 2 + 2, c.y() - h / 2 + 2, w - 4, h - 4),
                                        h / 3, h / 3);
            } else {
                // A station is smaller than a piece cell, 72 percent of its width and 64 percent
                // of its height, so a piece placed there covers it.
                painter.drawRect(QRectF(c.x() - w * 0.36, c.y() - h * 0.32, w * 0.72, h * 0.64));
            }
        }
    painter.restore();
}

// ---- the frame ----------------------------------------------------------------------------

void Panel(QPainter& painter, const QRect& rect, const QString& caption) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(QColor(120, 70, 30), 1));
    painter.setBrush(QColor(250, 242, 222));
    // The outline is pushed 2.5 pixels outwards, so the border lies around the layout's rectangle
    // and not inside it.
    painter.drawRoundedRect(QRectF(rect).adjusted(-2.5, -2.5, 2.5, 2.5), 4, 4);
    if (!caption.isEmpty())
        Text(painter, QRectF(rect).adjusted(0, 0, 0, 0), caption, 12, QColor(200, 180, 150));
    painter.restore();
}

// Paints from back to front: window body, title band, board, field, seat blocks, then the right
// column, button bar and clocks. The positions come from the same SkinLayout that WriteConfig
// writes out, so picture and coordinates agree without a second table.
QImage FrameBackground(const SkinLayout& skin, bool fourSeats) {
    QImage image = Canvas(skin.width, skin.height, QColor(150, 40, 30));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The window: a dark red lacquer with a lighter title band.
    QLinearGradient body(0, 0, 0, skin.height);
    body.setColorAt(0, QColor(128, 30, 24));
    body.setColorAt(1, QColor(84, 18, 14));
    painter.fillRect(image.rect(), body);
    // The band ends 4 pixels above the board, so its height follows the skin: 32 pixels in the
    // large one, 26 in the small one.
    QLinearGradient title(0, 0, 0, skin.board.top() - 4);
    title.setColorAt(0, QColor(196, 62, 40));
    title.setColorAt(1, QColor(140, 34, 24));
    painter.fillRect(QRect(0, 0, skin.width, skin.board.top() - 4), title);
    painter.setPen(QColor(232, 180, 90));
    painter.drawLine(0, skin.board.top() - 4, skin.width, skin.board.top() - 4);
    // The emblem left of the title text.
    const int emblem = skin.board.top() - 12;
    painter.setBrush(QColor(232, 180, 90));
    painter.setPen(Qt::NoPen);
    // The emblem's diameter also follows the board's top edge: 24 pixels with a 16-pixel character
    // in the large skin, 18 with 12 in the small one.
    painter.drawEllipse(QRect(8, 4, emblem, emblem));
    Text(painter, QRectF(8, 4, emblem, emblem), QString::fromUtf8("军"), emblem * 2 / 3,
         QColor(150, 30, 20), true);

    // The board area: the cross on a felt, the corners left for the seat blocks.
    painter.fillRect(skin.board, QColor(60, 92, 60));
    painter.setPen(QPen(QColor(232, 180, 90), 1));
    painter.setBrush(Qt::NoBrush);
    // drawRect with a one-pixel pen covers one pixel more than the rectangle's width and height;
    // taking one off keeps the gold line inside the board.
    painter.drawRect(skin.board.adjusted(0, 0, -1, -1));
    DrawField(painter, skin, fourSeats);

    // The seat blocks in the corners.
    const SeatLayout* seats[4] = {&skin.bottom, &skin.left, &skin.top, &skin.right};
    // The order of the array matters for this test: 1 and 3 are the left and right seats, which a
    // table for two does not use.
    for (int i = 0; i < 4; ++i) {
        if (!fourSeats && (i == 1 || i == 3))
            continue;
        const SeatLayout& seat = *seats[i];
        painter.setPen(QPen(QColor(30, 50, 30), 1));
        painter.setBrush(QColor(40, 70, 44));
        painter.drawRoundedRect(QRectF(seat.show).adjusted(-1.5, -1.5, 1.5, 1.5), 3, 3);
        painter.setBrush(QColor(232, 222, 196));
        // One pixel more at the left and top, while drawRect itself adds one at the right and
        // bottom, so the frame surrounds the 32 x 32 picture evenly.
        painter.drawRect(seat.headPicture.adjusted(-1, -1, 0, 0));
        painter.setPen(QPen(QColor(232, 180, 90), 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(seat.colour), 4, 4);
    }

    // The right column and the clocks.
    Panel(painter, skin.advert, QString());
    Panel(painter, skin.userList, QString());
    Panel(painter, skin.chat, QString());
    painter.setPen(QPen(QColor(232, 180, 90), 1));
    painter.setBrush(QColor(70, 16, 12));
    painter.drawRoundedRect(QRectF(skin.buttonBar).adjusted(-6, -4, 6, 4), 4, 4);
    for (const QRect& clock : {skin.totalTime, skin.paceTime, skin.paceAddTime}) {
        painter.setPen(QPen(QColor(150, 90, 50), 1));
        painter.setBrush(QColor(60, 14, 10));
        painter.drawRoundedRect(QRectF(clock).adjusted(-2, -1, 2, 1), 3, 3);
    }
    return image;
}

// A strip of `frames` button faces side by side, each w x h: normal, hover, pressed.
QImage ButtonStrip(int w, int h, int frames, const QString& caption, QColor colour) {
    // Frame 0 is the plain face, frame 1 uses a lighter colour, and frame 2 turns the gradient
    // over and moves the caption by one pixel, so that it looks pushed in. With frames = 2 there
    // is no pressed face. A 56 x 20 button with three frames gives a strip 168 wide, its last face
    // starting at 112.
    QImage image = Canvas(w * frames, h, QColor(150, 40, 30));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    for (int frame = 0; frame < frames; ++frame) {
        // The half-pixel inset puts the one-pixel outline on pixel centres and keeps it inside its
        // own face, away from the neighbouring one.
        const QRectF rect(frame * w + 0.5, 0.5, w - 1, h - 1);
        QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
        const QColor top = frame == 1 ? colour.lighter(130) : colour;
        gradient.setColorAt(frame == 2 ? 1 : 0, top.lighter(125));
        gradient.setColorAt(frame == 2 ? 0 : 1, top.darker(125));
        painter.setPen(QPen(QColor(232, 180, 90), 1));
        painter.setBrush(gradient);
        painter.drawRoundedRect(rect, 3, 3);
        const QRectF text = rect.translated(frame == 2 ? 1 : 0, frame == 2 ? 1 : 0);
        // The size follows the height but does not fall below 9: height 20 gives 12, height 18
        // gives 10. An empty caption leaves the face bare for SystemButton and others to draw on.
        Text(painter, text, caption, std::max(9, h - 8), QColor(255, 246, 220), true);
    }
    return image;
}

// Starts from a strip without captions and draws a cross or a low line on each of its three faces.
// The mark moves by one pixel on the last face, as a caption in ButtonStrip would.
QImage SystemButton(int w, int h, bool close) {
    QImage image = ButtonStrip(w, h, 3, QString(), QColor(170, 60, 40));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    for (int frame = 0; frame < 3; ++frame) {
        const double cx = frame * w + w / 2.0 + (frame == 2 ? 1 : 0);
        const double cy = h / 2.0 + (frame == 2 ? 1 : 0);
        const double r = h / 4.0;
        painter.setPen(QPen(QColor(255, 246, 220), 2, Qt::SolidLine, Qt::RoundCap));
        if (close) {
            painter.drawLine(QPointF(cx - r, cy - r), QPointF(cx + r, cy + r));
            painter.drawLine(QPointF(cx - r, cy + r), QPointF(cx + r, cy - r));
        } else {
            painter.drawLine(QPointF(cx - r, cy + r), QPointF(cx + r, cy + r));
        }
    }
    return image;
}

// Digit n fills the cell from n * w to (n + 1) * w, so the number is also the position.
// WriteConfig gives out the same cell size as "numwidth" and "numheigh".
QImage Digits(int w, int h) {
    QImage image = Canvas(10 * w, h, Qt::black);
    QPainter painter(&image);
    for (int digit = 0; digit < 10; ++digit)
        Text(painter, QRectF(digit * w, 0, w, h), QString::number(digit), h, QColor(255, 220, 90),
             true);
    return image;
}

// The outline drawn around a piece cell: transparent inside, a gold edge with a soft glow.
QImage PieceBorder(int w, int h) {
    QImage image = Canvas(w, h);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // A 2-pixel line centred one pixel inside the edge just touches the border of the picture, so
    // nothing of it is cut off. Callers pass the size of a piece cell.
    painter.setPen(QPen(QColor(255, 210, 60, 230), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(1, 1, w - 2, h - 2), 4, 4);
    return image;
}

std::vector<QImage> TurnMarker() {
    std::vector<QImage> frames;
    for (int frame = 0; frame < 8; ++frame) {
        QImage image = Canvas(32, 32);
        QPainter painter(&image);
        // WriteGif keeps no partial alpha: a pixel is either opaque or transparent. Smoothed edges
        // would be cut at half alpha, so the star is drawn with hard ones.
        painter.setRenderHint(QPainter::Antialiasing, false);
        // The sine runs through one full period in the eight frames, so the glow has no jump when
        // the animation starts over: radius 10 in frame 0, 14 in frame 2, 6 in frame 6.
        const double glow = 10 + 4 * std::sin(frame * 3.14159265358979 / 4);
        QRadialGradient gradient(16, 16, glow);
        gradient.setColorAt(0, QColor(255, 240, 120));
        gradient.setColorAt(1, QColor(230, 120, 20));
        painter.setPen(Qt::NoPen);
        painter.setBrush(gradient);
        QPainterPath star;
        for (int i = 0; i < 10; ++i) {
            // Ten points 36 degrees apart, starting at the top, alternate between radius 14 and 6
            // and make a star with five tips. Each frame turns it by another 0.08 radians.
            const double angle = -3.14159265358979 / 2 + i * 3.14159265358979 / 5 + frame * 0.08;
            const double r = i % 2 == 0 ? 14 : 6;
            const QPointF p(16 + r * std::cos(angle), 16 + r * std::sin(angle));
            if (i == 0)
                star.moveTo(p);
            else
                star.lineTo(p);
        }
        star.closeSubpath();
        painter.drawPath(star);
        frames.push_back(image);
    }
    return frames;
}

// The magic-action title button: a normal part and a hover part side by side.
QImage MagicButton(int w, int h) {
    QImage image = Canvas(2 * w, h);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    for (int part = 0; part < 2; ++part) {
        const QRectF rect(part * w + 0.5, 0.5, w - 1, h - 1);
        QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
        // Only the two gradient colours tell the parts apart: the hover part, at x = w, is the
        // lighter one.
        gradient.setColorAt(0, part ? QColor(250, 170, 250) : QColor(210, 120, 220));
        gradient.setColorAt(1, part ? QColor(160, 60, 190) : QColor(120, 40, 150));
        painter.setPen(QPen(QColor(255, 230, 140), 1));
        painter.setBrush(gradient);
        // A corner radius of half the height makes the short ends round.
        painter.drawRoundedRect(rect, h / 2.0, h / 2.0);
        Text(painter, rect, QString::fromUtf8("魔法"), h - 7, QColor(255, 255, 230), true);
    }
    return image;
}

// Writes the layout as "key=value" lines with CRLF ends, through one small helper for each form of
// value. The text is built in memory and converted to GBK as a whole at the end.
void WriteConfig(const SkinLayout& skin) {
    QString text;
    QTextStream stream(&text);
    // Writes left, top, right, bottom, with right and bottom just outside the rectangle. The large
    // board becomes 6,36,686,636; QRect::right() would give 685.
    auto rect = [&](const char* key, const QRect& r) {
        stream << key << "=" << r.left() << "," << r.top() << "," << r.left() + r.width() << ","
               << r.top() + r.height() << "\r\n";
    };
    auto pair = [&](const char* key, int a, int b) {
        stream << key << "=" << a << "," << b << "\r\n";
    };
    auto value = [&](const char* key, const QString& v) { stream << key << "=" << v << "\r\n"; };
    // The same seven keys for each seat, told apart by the prefix, as in "topshowrect". The
    // temporary byte array lives until the call ends, so the helper may use its characters as a
    // plain string.
    auto seat = [&](const QString& prefix, const SeatLayout& s) {
        rect((prefix + "showrect").toLatin1(), s.show);
        rect((prefix + "headpicrect").toLatin1(), s.headPicture);
        rect((prefix + "colorrect").toLatin1(), s.colour);
        rect((prefix + "nicknamerect").toLatin1(), s.nickname);
        rect((prefix + "usernamerect").toLatin1(), s.userName);
        rect((prefix + "pacetimerect").toLatin1(), s.paceTime);
        rect((prefix + "pacenumrect").toLatin1(), s.paceNumber);
    };
    // Keys are read by loose matching: a key that another contains or begins with comes first
    // ("title" before "titlexoffset" and "titlecolor").
    stream << "[chess]\r\n";
    pair("size", skin.width, skin.height);
    pair("rectangle", skin.corner, skin.corner);
    value("title", QString::fromUtf8("Lanvik军旗"));
    value("titlexoffset", QString::number(skin.titleX));
    value("titleyoffset", QString::number(skin.titleY));
    value("titlecolor", "255,236,180");
    seat("top", skin.top);
    rect("totaltimerect", skin.totalTime);
    rect("pacetimerect", skin.paceTime);
    rect("paceaddtimerect", skin.paceAddTime);
    seat("bottom", skin.bottom);
    seat("left", skin.left);
    seat("right", skin.right);
    value("timeinfocolor", "255,220,90");
    value("personinfocolor", "255,246,220");
    value("personinfofontname", QString::fromUtf8("宋体"));
    value("personinfofontsize", QString::number(skin.infoFontSize));
    value("nicknamefontname", QString::fromUtf8("宋体"));
    value("nicknamefontsize", QString::number(skin.nameFontSize));
    value("nicknamecolor", "255,246,220");
    value("nicknamealignment", "0");
    value("usernamealignment", "0");
    value("hotinfocolor", "255,220,90");
    rect("chessboardrect", skin.board);
    // The lines that bound the arms, half a step outside columns and rows 6 and 10. In the large
    // skin x1 = 246, x2 = 446, y1 = 249 and y2 = 423. PlaceSeats uses the same halves, rounded
    // down, so the seat blocks end exactly on these lines.
    const int x1 = skin.board.left() + skin.offsetX + 6 * skin.stepX - skin.stepX / 2;
    const int x2 = skin.board.left() + skin.offsetX + 10 * skin.stepX + skin.stepX / 2;
    const int y1 = skin.board.top() + skin.offsetY + 6 * skin.stepY - skin.stepY / 2;
    const int y2 = skin.board.top() + skin.offsetY + 10 * skin.stepY + skin.stepY / 2;
    const int l = skin.board.left(), t = skin.board.top();
    const int r = l + skin.board.width(), b = t + skin.board.height();
    // The twelve corners of the cross, clockwise from the upper left corner of the top arm: (x1,
    // t), (x2, t), (x2, y1), (r, y1) and so on, back to the inner corner (x1, y1).
    stream << "chessboardvertex=" << x1 << "," << t << "," << x2 << "," << t << "," << x2 << ","
           << y1 << "," << r << "," << y1 << "," << r << "," << y2 << "," << x2 << "," << y2 << ","
           << x2 << "," << b << "," << x1 << "," << b << "," << x1 << "," << y2 << "," << l << ","
           << y2 << "," << l << "," << y1 << "," << x1 << "," << y1 << "\r\n";
    pair("chessoffset", skin.offsetX, skin.offsetY);
    pair("piecesize", skin.pieceWidth, skin.pieceHeight);
    pair("pieceintervalsize", skin.stepX, skin.stepY);
    rect("buttonboardrect", skin.buttonBar);
    pair("buttonsize", skin.buttonWidth, skin.buttonHeight);
    pair("buttonintervalsize", skin.buttonPitchX, skin.buttonPitchY);
    value("buttoncol", QString::number(skin.buttonColumns));
    value("buttonrow", QString::number(skin.buttonRows));
    rect("sysbtnexit", skin.sysExit);
    rect("sysbtnmin", skin.sysMin);
    pair("advpoint", skin.advert.left(), skin.advert.top());
    pair("advsize", skin.advert.width(), skin.advert.height());
    pair("advangle", 6, 6);
    rect("userlistrect", skin.userList);
    rect("chatrect", skin.chat);
    pair("hallbuttonpoint", skin.hall.left(), skin.hall.top());
    pair("hallbuttonsize", skin.hall.width(), skin.hall.height());
    pair("setbuttonpoint", skin.set.left(), skin.set.top());
    pair("setbuttonsize", skin.set.width(), skin.set.height());
    pair("helpbuttonpoint", skin.help.left(), skin.help.top());
    pair("helpbuttonsize", skin.help.width(), skin.help.height());
    pair("exitbuttonpoint", skin.exit.left(), skin.exit.top());
    pair("exitbuttonsize", skin.exit.width(), skin.exit.height());
    rect("actionbuttonrect", skin.action);
    // The file names here and in the next two lines must match those that WriteSkin gives the
    // pictures in the same folder.
    value("actionbuttonback", "actionbtn.png");
    value("chesspiecefile", "chess.bmp");
    value("chesspieceborderfile", "frame.png");
    value("numwidth", QString::number(skin.digitWidth));
    value("numheigh", QString::number(skin.digitHeight));
    value("listbackcolor", "250,242,222");
    value("listtextcolor", "60,30,20");
    value("listselfbackcolor", "255,226,170");
    value("listvipcolor", "200,40,36");
    value("listselectcolor", "255,255,255");
    value("listselectbkcolor", "150,40,30");
    // The stream may still hold text in its own buffer; without the flush the end of the file
    // could be missing.
    stream.flush();
    // GBK on disk, as the game reads it.
    WriteFile(Path("skin/image/" + skin.folder + "/config.ini"), ToGbk(text));
}

// ---- module pictures ----------------------------------------------------------------------

QImage TextButton(int w, int h, int state, QColor around) {
    // 0 normal, 1 mouse over, 2 disabled; no caption: the control draws its own text. The
    // corners take the colour of what lies around the button.
    QImage image = Canvas(w, h, around);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // Indexed by state without a check, so state must be 0, 1 or 2.
    const QColor colours[3] = {QColor(176, 58, 38), QColor(214, 96, 56), QColor(140, 128, 120)};
    QLinearGradient gradient(0, 0, 0, h);
    gradient.setColorAt(0, colours[state].lighter(130));
    gradient.setColorAt(1, colours[state].darker(120));
    painter.setPen(QPen(state == 2 ? QColor(180, 170, 160) : QColor(232, 180, 90), 1));
    painter.setBrush(gradient);
    painter.drawRoundedRect(QRectF(0.5, 0.5, w - 1, h - 1), 4, 4);
    return image;
}

QImage DialogFrame() {
    // Stretched keeping its edges and corners: a title band, a gold edge, a cream body.
    QImage image = Canvas(107, 112, QColor(250, 242, 222));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    QLinearGradient title(0, 0, 0, 26);
    title.setColorAt(0, QColor(196, 62, 40));
    title.setColorAt(1, QColor(140, 34, 24));
    painter.fillRect(QRect(0, 0, 107, 26), title);
    painter.setPen(QPen(QColor(120, 30, 20), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(1, 1, 105, 110));
    painter.setPen(QPen(QColor(232, 180, 90), 1));
    // The half-pixel start puts the one-pixel gold line on pixel centres, inside the 2-pixel dark
    // edge, so it stays sharp.
    painter.drawRect(QRectF(3.5, 3.5, 100, 105));
    painter.drawLine(QPointF(4, 26.5), QPointF(103, 26.5));
    return image;
}

QImage CloseMark(int w, int h, bool hover) {
    // The corners outside the circle are filled with one fixed red, as a BMP has no transparency
    // to leave them open.
    QImage image = Canvas(w, h, QColor(160, 44, 30));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    painter.setBrush(hover ? QColor(236, 110, 70) : QColor(196, 62, 40));
    painter.drawEllipse(QRectF(3, 3, w - 6, h - 6));
    painter.setPen(QPen(QColor(255, 246, 220), 2.2, Qt::SolidLine, Qt::RoundCap));
    // The cross is scaled by the shorter side: the 27 x 26 picture has arms reaching 5.2 pixels
    // from the centre both ways.
    const double r = std::min(w, h) / 5.0;
    const QPointF c(w / 2.0, h / 2.0);
    painter.drawLine(c + QPointF(-r, -r), c + QPointF(r, r));
    painter.drawLine(c + QPointF(-r, r), c + QPointF(r, -r));
    return image;
}

QImage HintStrip() {
    // Three 75-pixel cells: left end, middle (repeated), right end.
    QImage image = Canvas(218, 53, QColor(252, 246, 220));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    QLinearGradient gradient(0, 0, 0, 53);
    gradient.setColorAt(0, QColor(255, 250, 232));
    gradient.setColorAt(1, QColor(240, 222, 170));
    painter.fillRect(image.rect(), gradient);
    painter.setPen(QPen(QColor(196, 120, 40), 2));
    painter.drawLine(QPointF(0, 1), QPointF(218, 1));
    painter.drawLine(QPointF(0, 52), QPointF(218, 52));
    // Upright edges stand at the two ends only, so the middle can be repeated without seams. The
    // badge ends at x = 28 and belongs to the left end for the same reason.
    painter.drawLine(QPointF(1, 1), QPointF(1, 52));
    painter.drawLine(QPointF(217, 1), QPointF(217, 52));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(196, 62, 40));
    painter.drawEllipse(QRectF(10, 17, 18, 18));
    Text(painter, QRectF(10, 17, 18, 18), "!", 14, Qt::white, true);
    return image;
}

QImage BackgroundTile() {
    QImage image = Canvas(30, 24, QColor(250, 242, 222));
    QPainter painter(&image);
    painter.setPen(QColor(236, 222, 192));
    painter.drawLine(0, 11, 29, 11);
    painter.drawLine(14, 0, 14, 23);
    painter.setPen(QColor(244, 232, 206));
    painter.drawLine(0, 23, 29, 23);
    return image;
}

// The parts are given as shares of size, so one function serves both icon sizes. Integer division
// sets the character's height: 20 and 10 pixels on the sheet, 22 and 11 on the disc, for sizes 32
// and 16.
QImage AppIcon(int size, bool document) {
    QImage image = Canvas(size, size);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (document) {
        painter.setPen(QPen(QColor(90, 60, 30), 1));
        painter.setBrush(QColor(250, 242, 222));
        painter.drawRect(QRectF(size * 0.15, 0.5, size * 0.7, size - 1));
        Text(painter, QRectF(0, 0, size, size), QString::fromUtf8("谱"), size * 5 / 8,
             QColor(196, 40, 36), true);
    } else {
        painter.setPen(QPen(QColor(120, 30, 20), 1));
        painter.setBrush(QColor(196, 40, 36));
        painter.drawEllipse(QRectF(0.5, 0.5, size - 1, size - 1));
        Text(painter, QRectF(0, 0, size, size), QString::fromUtf8("军"), size * 11 / 16,
             QColor(255, 236, 180), true);
    }
    return image;
}

// Draws one arrow pointing right and turns it about the centre of the picture. Only the direction
// of (dx, dy) counts, not its length. y grows downwards: (0, -1) turns it by -90 degrees and
// points up, (1, 1) points down to the right.
QImage Arrow(double dx, double dy) {
    QImage image = Canvas(24, 24);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // Moving the origin first makes the rotation turn about the centre. The farthest corner, (-10,
    // 3.5), is 10.6 from it, so the arrow fits the 24-pixel picture at any angle.
    painter.translate(12, 12);
    painter.rotate(std::atan2(dy, dx) * 180 / 3.14159265358979);
    QPainterPath arrow;
    arrow.moveTo(10, 0);
    arrow.lineTo(1, -8);
    arrow.lineTo(1, -3.5);
    arrow.lineTo(-10, -3.5);
    arrow.lineTo(-10, 3.5);
    arrow.lineTo(1, 3.5);
    arrow.lineTo(1, 8);
    arrow.closeSubpath();
    painter.setPen(QPen(QColor(120, 20, 10), 1.2));
    painter.setBrush(QColor(255, 96, 40, 230));
    painter.drawPath(arrow);
    return image;
}

// The board pictures of the board's show elements (loaded, never drawn: the field comes from the
// skin's frame background): a wood tile with a grid, plain and lined.
QImage BoardTile(bool lined) {
    QImage image = Canvas(64, 64, QColor(226, 196, 140));
    QPainter painter(&image);
    painter.setPen(QColor(196, 160, 100));
    for (int i = 0; i < 64; i += 16) {
        painter.drawLine(i, 0, i, 63);
        painter.drawLine(0, i, 63, i);
    }
    if (lined) {
        painter.setPen(QPen(QColor(40, 32, 28), 3));
        painter.drawLine(0, 32, 63, 32);
        painter.drawLine(32, 0, 32, 63);
    }
    return image;
}

void WriteModulePictures() {
    WritePieceBitmaps();
    WriteBmp(Path("res/bitmaps/146.bmp"), BoardTile(true));
    WriteBmp(Path("res/bitmaps/149.bmp"), BoardTile(false));
    // The states run backwards here, 2, 1, 0 for 207 to 209, but forwards for 2027 to 2029. The
    // corner colour is that of the button bar in FrameBackground; the later three use the cream of
    // the dialog's body.
    WriteBmp(Path("res/bitmaps/207.bmp"), TextButton(56, 20, 2, QColor(70, 16, 12)));
    WriteBmp(Path("res/bitmaps/208.bmp"), TextButton(56, 20, 1, QColor(70, 16, 12)));
    WriteBmp(Path("res/bitmaps/209.bmp"), TextButton(56, 20, 0, QColor(70, 16, 12)));
    WriteBmp(Path("res/bitmaps/220.bmp"), BackgroundTile());
    WriteBmp(Path("res/bitmaps/2023.bmp"), DialogFrame());
    WriteBmp(Path("res/bitmaps/2024.bmp"), CloseMark(27, 26, false));
    WriteBmp(Path("res/bitmaps/2025.bmp"), CloseMark(28, 27, true));
    WriteBmp(Path("res/bitmaps/2026.bmp"), HintStrip());
    WriteBmp(Path("res/bitmaps/2027.bmp"), TextButton(56, 20, 0, QColor(250, 242, 222)));
    WriteBmp(Path("res/bitmaps/2028.bmp"), TextButton(56, 20, 1, QColor(250, 242, 222)));
    WriteBmp(Path("res/bitmaps/2029.bmp"), TextButton(56, 20, 2, QColor(250, 242, 222)));
    // The larger size is stored first; WriteIco keeps the order it is given.
    WriteIco(Path("res/icons/127.ico"), {AppIcon(32, false), AppIcon(16, false)});
    WriteIco(Path("res/icons/128.ico"), {AppIcon(32, true), AppIcon(16, true)});
    // Each row is a file number and a direction with y pointing down, so 204 points up and 205
    // down.
    const struct {
        int id;
        int dx, dy;
    } arrows[] = {{203, 1, 0},  {204, 0, -1}, {205, 0, 1},   {206, 1, 1},
                  {207, 1, -1}, {352, -1, 0}, {353, -1, -1}, {354, -1, 1}};
    for (const auto& arrow : arrows)
        WriteIco(Path(QString("res/icons/%1.ico").arg(arrow.id)), {Arrow(arrow.dx, arrow.dy)});
}

// ---- sounds -------------------------------------------------------------------------------

// A deterministic noise source for the attack of the sounds.
int Noise(std::uint32_t& state) {
    // The unsigned product wraps at 32 bits, which is part of the sequence. 15 bits taken from the
    // upper half, less 16384, give -16384 to 16383. The caller keeps the state, so equal seeds
    // give equal noise.
    state = state * 1103515245u + 12345u;
    return static_cast<int>((state >> 16) & 0x7FFF) - 16384;
}

std::vector<int> Tone(int rate, int count, double frequency, double decay, double amplitude,
                      double noise, double sweep = 0) {
    // Builds a fundamental and its octave, adds noise at the start and fades the sum out. decay is
    // a rate per second, amplitude the scale in sample units, sweep a change of frequency per
    // second.
    std::vector<int> samples;
    // A fixed seed, set anew on each call, so a sound does not depend on those made before it.
    std::uint32_t state = 7;
    for (int i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / rate;
        // The exponential fade is multiplied by a linear rise over the first 2 milliseconds, about
        // 88 samples at 44100. The first sample is thus 0 and the sound starts without a click.
        const double envelope = std::exp(-t * decay) * std::min(1.0, i / (rate * 0.002));
        // f itself grows with t and is multiplied by t again in the sine, so the pitch that is
        // heard climbs at twice the sweep: a value of 500 raises it by 1000 per second.
        const double f = frequency + sweep * t;
        double value = std::sin(2 * 3.14159265358979 * f * t) * 0.8 +
                       std::sin(2 * 3.14159265358979 * 2 * f * t) * 0.2;
        // The noise fades on its own at four times the decay and then once more with the envelope,
        // so it colours little but the attack.
        value += noise * Noise(state) / 16384.0 * std::exp(-t * decay * 4);
        // Amplitude and noise together may pass the sample range: 100 with noise 0.5 is bounded by
        // 150. WriteWave clamps what does not fit.
        samples.push_back(static_cast<int>(std::lround(value * envelope * amplitude)));
    }
    return samples;
}

// The amplitude has to suit the sample width: about 100 for 8 bits, 9000 for the 16-bit sound. The
// length in seconds is count over rate, so 17486 samples at 44100 last 0.4 seconds.
void WriteSounds() {
    WriteWave(Path("res/waves/501.wav"), 44100, 8, Tone(44100, 4909, 520, 45, 100, 0.5));
    WriteWave(Path("res/waves/502.wav"), 44100, 16, Tone(44100, 17486, 660, 9, 9000, 0.05, 500));
    WriteWave(Path("res/waves/503.wav"), 11025, 8, Tone(11025, 495, 1400, 90, 110, 0.3));
    WriteWave(Path("res/waves/IDW_INVALIDCLICK.wav"), 11025, 8, Tone(11025, 845, 180, 20, 90, 0.1));
}

// ---- the action and avatar skins ----------------------------------------------------------

void WriteActionSkin() {
    const QString folder = "actionskin/";
    WriteBmp(Path(folder + "topbtn.bmp"), ButtonStrip(60, 22, 3, QString(), QColor(150, 80, 170)));
    QImage dialog = Canvas(364, 294, QColor(250, 242, 236));
    {
        // The block ends the painter's life before the picture is written below; the other inner
        // blocks of this function do the same.
        QPainter painter(&dialog);
        painter.setRenderHint(QPainter::Antialiasing, true);
        QLinearGradient title(0, 0, 0, 32);
        title.setColorAt(0, QColor(170, 90, 190));
        title.setColorAt(1, QColor(110, 40, 140));
        painter.fillRect(QRect(0, 0, 364, 32), title);
        Text(painter, QRectF(12, 0, 200, 32), QString::fromUtf8("魔法表情"), 14,
             QColor(255, 250, 230), true, Qt::AlignLeft | Qt::AlignVCenter);
        painter.setPen(QPen(QColor(110, 40, 140), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(1, 1, 362, 292), 10, 10);
        painter.setPen(QPen(QColor(200, 170, 210), 1));
        painter.drawRect(QRectF(12.5, 40.5, 120, 120));
    }
    WriteBmp(Path(folder + "worddlg.bmp"), dialog);
    QImage mask = Canvas(364, 294, Qt::black);
    {
        QPainter painter(&mask);
        // Without smoothing the mask holds pure black and pure white, with no grey along the round
        // corners. It has the size of the dialog picture and the same corner radius of 10.
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        painter.drawRoundedRect(QRectF(0, 0, 364, 294), 10, 10);
    }
    WriteBmp(Path(folder + "worddlgmask.bmp"), mask);
    WriteBmp(Path(folder + "btnPreview.bmp"),
             ButtonStrip(60, 22, 2, QString::fromUtf8("预览"), QColor(150, 80, 170)));
    WriteBmp(Path(folder + "btnSend.bmp"),
             ButtonStrip(60, 22, 2, QString::fromUtf8("发送"), QColor(150, 80, 170)));
    // SystemButton makes three faces of 20 pixels; the copy keeps the first two, normal and hover,
    // and drops the pressed one.
    WriteBmp(Path(folder + "btnclose.bmp"), SystemButton(20, 20, true).copy(0, 0, 40, 20));
    QImage list = ButtonStrip(18, 18, 2, QString(), QColor(150, 80, 170));
    {
        QPainter painter(&list);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 246, 220));
        for (int frame = 0; frame < 2; ++frame) {
            QPainterPath down;
            // A triangle pointing down, shifted by one cell of 18 pixels for the second face.
            down.moveTo(frame * 18 + 5, 7);
            down.lineTo(frame * 18 + 13, 7);
            down.lineTo(frame * 18 + 9, 12);
            down.closeSubpath();
            painter.drawPath(down);
        }
    }
    WriteBmp(Path(folder + "list.bmp"), list);
    QImage preview = Canvas(40, 40);
    {
        QPainter painter(&preview);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(QColor(110, 40, 140));
        painter.setBrush(QColor(240, 220, 245));
        painter.drawEllipse(QRect(2, 2, 35, 35));
        Text(painter, QRectF(0, 0, 40, 40), "?", 26, QColor(110, 40, 140), true);
    }
    // A single frame gets no loop block in WriteGif, and its delay of 0 has nothing to time.
    WriteGif(Path(folder + "defaultPreview.gif"), {preview}, 0);
    // These numbers are written by hand and must follow the pictures above: "previewrect" is the
    // 120-pixel square drawn at 12,40, the preview and send buttons are 60 x 22 like their strips,
    // and the close button is 20 x 20. The text is plain ASCII, which is the same in GBK, so it
    // needs no conversion.
    WriteFile(Path(folder + "config.ini"), "[actionboard]\r\n"
                                           "topbtninterval=62\r\n"
                                           "topbtnsize=60,22\r\n"
                                           "topbtnoffset=4,4\r\n"
                                           "btmbtnheigh=24\r\n"
                                           "previewrect=12,40,132,160\r\n"
                                           "pricetiprect=140,40,210,18\r\n"
                                           "actionnamerect=330,62,18,96\r\n"
                                           "recvrect=140,86,220,104\r\n"
                                           "recvlistrect=222,86,240,104\r\n"
                                           "wordrect=12,196,352,250\r\n"
                                           "wordlenrect=12,172,352,190\r\n"
                                           "previewbtnrect=40,258,100,280\r\n"
                                           "sendbtnrect=150,258,210,280\r\n"
                                           "closebtnrect=336,6,356,26\r\n");

    // The avatar buttons: five faces of 20 x 20 in button order, normal and pointer over.
    static const char* const faces[] = {"送", "换", "动", "商", "充"};
    // Both rounds draw the same five faces and differ in the disc colour and the file name.
    for (int hover = 0; hover < 2; ++hover) {
        QImage strip = Canvas(100, 20);
        QPainter painter(&strip);
        painter.setRenderHint(QPainter::Antialiasing, true);
        for (int i = 0; i < 5; ++i) {
            // Set again for each face because Text leaves its own pen behind.
            painter.setPen(QPen(QColor(255, 236, 180), 1));
            painter.setBrush(hover ? QColor(214, 96, 56) : QColor(150, 40, 30));
            painter.drawEllipse(QRectF(i * 20 + 1, 1, 18, 18));
            Text(painter, QRectF(i * 20, 0, 20, 20), QString::fromUtf8(faces[i]), 11,
                 QColor(255, 246, 220), true);
        }
        painter.end();
        WritePng(Path(hover ? "avactskin/avactbtn_mousemove.png" : "avactskin/avactbtn.png"),
                 strip);
    }
    WriteFile(Path("avactskin/config.ini"), "[avactboard]\r\navactbtnsize=20,20\r\n");
}

// Takes the picture sizes from the same layout that WriteConfig writes at the end, so a changed
// rectangle alters the picture and its coordinates together. Buttons that share a title colour
// differ in caption and size.
void WriteSkin(const SkinLayout& skin) {
    const QString folder = "skin/image/" + skin.folder + "/";
    // The two backgrounds differ in the side arms and the left and right seat blocks: 2 leaves
    // them dimmed and without blocks, 4 shows all of them.
    WriteBmp(Path(folder + "frmback2.bmp"), FrameBackground(skin, false));
    WriteBmp(Path(folder + "frmback4.bmp"), FrameBackground(skin, true));
    WriteBmp(Path(folder + "min.bmp"),
             SystemButton(skin.sysMin.width(), skin.sysMin.height(), false));
    WriteBmp(Path(folder + "close.bmp"),
             SystemButton(skin.sysExit.width(), skin.sysExit.height(), true));
    const QColor title(176, 58, 38);
    WriteBmp(Path(folder + "hallbtn.bmp"), ButtonStrip(skin.hall.width(), skin.hall.height(), 3,
                                                       QString::fromUtf8("大厅"), title));
    WriteBmp(Path(folder + "setbtn.bmp"),
             ButtonStrip(skin.set.width(), skin.set.height(), 3, QString::fromUtf8("设置"), title));
    WriteBmp(Path(folder + "helpbtn.bmp"), ButtonStrip(skin.help.width(), skin.help.height(), 3,
                                                       QString::fromUtf8("帮助"), title));
    WriteBmp(Path(folder + "exitbtn.bmp"), ButtonStrip(skin.exit.width(), skin.exit.height(), 3,
                                                       QString::fromUtf8("离开"), title));
    WriteBmp(Path(folder + "num.bmp"), Digits(skin.digitWidth, skin.digitHeight));
    WriteBmp(Path(folder + "chess.bmp"), PieceStripImage(skin));
    WritePng(Path(folder + "frame.png"), PieceBorder(skin.pieceWidth, skin.pieceHeight));
    // Eight frames of 10 hundredths each make one round of 0.8 seconds.
    WriteGif(Path(folder + "activetoken.gif"), TurnMarker(), 10);
    WritePng(Path(folder + "actionbtn.png"),
             MagicButton(skin.action.width(), skin.action.height()));
    WriteConfig(skin);
}

} // namespace

// The order matters: the platform setting, the application object, the output folder, the font,
// then the pictures. The calls after that also fix the order of the listing, because Save records
// files as they are written.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output-folder>\n", argv[0]);
        return 2;
    }
    // Must come before the application object, which chooses its platform while it is constructed.
    // "offscreen" lets the drawing run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    out = QString::fromLocal8Bit(argv[1]);
    // A variable that is set but empty still counts as set, so the default path is not used in
    // that case.
    const QByteArray fontFile = qEnvironmentVariableIsSet("JUNQI_CJK_FONT")
                                    ? qgetenv("JUNQI_CJK_FONT")
                                    : QByteArray("/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc");
    const int id = QFontDatabase::addApplicationFont(QString::fromLocal8Bit(fontFile));
    // The family list is checked as well as the id because front() below needs at least one entry.
    // Stopping here keeps the pictures from being drawn in some other font.
    if (id < 0 || QFontDatabase::applicationFontFamilies(id).isEmpty()) {
        std::fprintf(stderr, "cannot load the CJK font %s\n", fontFile.constData());
        return 1;
    }
    family = QFontDatabase::applicationFontFamilies(id).front();
    WriteModulePictures();
    WriteSounds();
    WriteSkin(Skin1024());
    WriteSkin(Skin800());
    WriteActionSkin();
    // Printed after all the writing, so a run that failed on the way, which exits inside Save or
    // an encoder, leaves no listing. Cutting out.size() + 1 characters removes the folder and its
    // slash: with "gen", "gen/res/icons/127.ico" becomes "res/icons/127.ico".
    for (const QString& file : WrittenFiles())
        std::printf("%s\n", qPrintable(file.mid(out.size() + 1)));
    return 0;
}
