// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/artwork.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace kavelo {

namespace {

// Draws the program's pictures with QPainter, from fixed coordinates or from shares of a given
// rectangle. The functions that return a pixmap create it, open a painter on it and either draw
// directly or pass the painter to a helper. Helpers leave their pen and brush set, so the order of
// drawing steps matters, and some callers rely on what was left. These colours are shared, so an
// axis looks the same in the display's bars, the chart and the logo.
const QColor AxisX(0, 255, 0);
const QColor AxisY(255, 128, 0);
const QColor AxisZ(255, 0, 0);
const QColor Resultant(0, 0, 128);

QPixmap blank(int width, int height)
{
    QPixmap pixmap(width, height);
    // A new QPixmap has undefined content; without the fill, stray pixels could show around the
    // drawn shape.
    pixmap.fill(Qt::transparent);
    return pixmap;
}

void roundedPanel(QPainter& p, const QRectF& r, const QColor& top, const QColor& bottom)
{
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    // The border is derived from the lower colour, its brightness divided by 1.4. This pen and the
    // gradient brush stay set, so callers must choose their own before they draw on the panel.
    p.setPen(QPen(bottom.darker(140), 1.5));
    p.setBrush(g);
    p.drawRoundedRect(r, 8, 8);
}

void drawDisplay(QPainter& p, const QRectF& r)
{
    // A measuring instrument's screen: a big reading and four bars.
    roundedPanel(p, r, QColor(70, 80, 95), QColor(30, 35, 45));
    const QRectF screen = r.adjusted(7, 7, -7, -7);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(225, 240, 225));
    p.drawRoundedRect(screen, 3, 3);
    QFont f;
    f.setPixelSize(int(screen.height() * 0.42));
    f.setBold(true);
    p.setFont(f);
    p.setPen(Resultant);
    // Pulling up the bottom edge keeps the reading above the bars: on a screen 38 high its box is
    // 38 - 1 - 17.1 = 19.9 high.
    p.drawText(screen.adjusted(0, 1, -3, -screen.height() * 0.45), Qt::AlignRight | Qt::AlignVCenter,
               QStringLiteral("123"));
    const QColor colours[] = {Resultant, AxisX, AxisY, AxisZ};
    const double fill[] = {0.9, 0.55, 0.7, 0.35};
    const double barH = screen.height() * 0.09;
    for (int i = 0; i < 4; ++i) {
        // The step is 1.25 bar heights, which leaves a quarter of a bar between neighbours: at
        // height 38 a bar is 3.42 high and the step 4.275.
        const double y = screen.top() + screen.height() * 0.58 + i * barH * 1.25;
        p.fillRect(QRectF(screen.left() + 4, y, (screen.width() - 8) * fill[i], barH), colours[i]);
    }
}

void drawRecording(QPainter& p, const QRectF& r)
{
    // Paper with a time chart of the four curves.
    roundedPanel(p, r, QColor(255, 255, 255), QColor(215, 220, 230));
    const QRectF plot = r.adjusted(8, 8, -8, -8);
    p.setPen(QPen(QColor(190, 195, 205), 1));
    for (int i = 1; i < 4; ++i) {
        const double y = plot.top() + plot.height() * i / 4;
        p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
    }
    p.setPen(QPen(Qt::black, 1.5));
    p.drawLine(plot.bottomLeft(), plot.topLeft());
    p.drawLine(plot.bottomLeft(), plot.bottomRight());
    const QColor colours[] = {AxisX, AxisY, AxisZ, Resultant};
    const double level[] = {0.55, 0.70, 0.80, 0.30};
    for (int c = 0; c < 4; ++c) {
        QPainterPath path;
        for (int i = 0; i <= 24; ++i) {
            const double x = plot.left() + plot.width() * i / 24;
            // y grows downwards, so the smallest level, 0.30 for the resultant, runs above the
            // three axes. With the swing of 0.08 the curves stay between 0.22 and 0.88 of the
            // plot's height. The c * 1.3 shifts the phase, so they do not run in parallel.
            const double y = plot.top() + plot.height() * (level[c] + 0.08 * std::sin(i * 0.7 + c * 1.3));
            if (i == 0)
                path.moveTo(x, y);
            else
                path.lineTo(x, y);
        }
        // Index 3 is the resultant: it is thicker and, being drawn last, lies over the other
        // curves.
        p.setPen(QPen(colours[c], c == 3 ? 2.2 : 1.6));
        // roundedPanel left its gradient brush set, and drawPath would fill the area under each
        // curve with it.
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    }
}

void drawGrid(QPainter& p, const QRectF& r)
{
    // A 3x3 grid over a smooth field map, cold to warm.
    roundedPanel(p, r, QColor(255, 255, 255), QColor(215, 220, 230));
    const QRectF map = r.adjusted(8, 8, -8, -8);
    QLinearGradient g(map.bottomLeft(), map.topRight());
    g.setColorAt(0.0, QColor(40, 60, 200));
    g.setColorAt(0.35, QColor(40, 200, 220));
    g.setColorAt(0.6, QColor(120, 220, 60));
    g.setColorAt(0.8, QColor(250, 210, 40));
    g.setColorAt(1.0, QColor(230, 40, 30));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRect(map);
    p.setPen(QPen(QColor(255, 255, 255, 230), 1.2));
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            // Adding 0.5 puts each dot in the middle of its third: on a map 52 wide the columns
            // lie at about 8.7, 26 and 43.3.
            const QPointF c(map.left() + map.width() * (0.5 + i) / 3, map.top() + map.height() * (0.5 + j) / 3);
            p.setBrush(QColor(20, 20, 20));
            p.drawEllipse(c, 2.6, 2.6);
        }
    }
    // The dots' dark brush is still set; without this the frame's rectangle would paint over the
    // whole map.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(20, 20, 20), 1.5));
    p.drawRect(map);
}

// A shaded round button face; returns the disc it fills.
QRectF drawDisc(QPainter& p, const QRectF& r, const QColor& light, const QColor& dark, const QColor& edge)
{
    // The shorter side decides, less 4 for the edge line: a 68 by 52 rectangle gives a disc of 48,
    // centred in it.
    const double d = std::min(r.width(), r.height()) - 4;
    const QRectF disc(r.center().x() - d / 2, r.center().y() - d / 2, d, d);
    QRadialGradient g(disc.center() - QPointF(d * 0.15, d * 0.2), d * 0.7);
    g.setColorAt(0, light);
    g.setColorAt(1, dark);
    p.setPen(QPen(edge, 2));
    p.setBrush(g);
    p.drawEllipse(disc);
    // Callers depend on this state: drawStart and drawStop draw their white symbols without
    // setting a pen or brush.
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    return disc;
}

void drawStart(QPainter& p, const QRectF& r)
{
    const QRectF disc = drawDisc(p, r, QColor(120, 230, 120), QColor(20, 140, 40), QColor(10, 90, 25));
    const double d = disc.width();
    QPolygonF play;
    // The tip reaches further from the centre than the back edge, 0.26 against 0.16 of d. That
    // puts the triangle's centre of gravity only 0.02 d left of the disc's centre, so it looks
    // centred.
    play << QPointF(disc.center().x() - d * 0.16, disc.center().y() - d * 0.24)
         << QPointF(disc.center().x() + d * 0.26, disc.center().y())
         << QPointF(disc.center().x() - d * 0.16, disc.center().y() + d * 0.24);
    p.drawPolygon(play);
}

void drawStop(QPainter& p, const QRectF& r)
{
    const QRectF disc = drawDisc(p, r, QColor(250, 120, 110), QColor(180, 20, 20), QColor(110, 10, 10));
    const double s = disc.width() * 0.36;
    p.drawRoundedRect(QRectF(disc.center().x() - s / 2, disc.center().y() - s / 2, s, s), 2, 2);
}

} // namespace

QPixmap sideMenuImage(SideMenuPicture picture)
{
    QPixmap pixmap = blank(72, 56);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The margin of 2 keeps the panel's border inside the pixmap, since half of the pen's width
    // falls outside the rectangle.
    const QRectF r(2, 2, 68, 52);
    switch (picture) {
    case SideMenuPicture::Display: drawDisplay(p, r); break;
    case SideMenuPicture::Recording: drawRecording(p, r); break;
    case SideMenuPicture::Grid: drawGrid(p, r); break;
    case SideMenuPicture::Start: drawStart(p, r); break;
    case SideMenuPicture::Stop: drawStop(p, r); break;
    }
    return pixmap;
}

QPixmap languageFlag(Language language)
{
    const int w = 48, h = 32;
    // Not filled first, unlike the other pictures, so each flag has to cover the whole area
    // itself.
    QPixmap pixmap(w, h);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    auto horizontal = [&](std::initializer_list<std::pair<QColor, double>> bands) {
        double y = 0;
        for (const auto& [colour, share] : bands) {
            // Bands are 0.5 higher than their share, and the next one paints over the excess, so
            // no seam shows where an edge falls between pixels: a third of 32 is 10.67. The shares
            // must add up to 1 to reach the bottom.
            p.fillRect(QRectF(0, y, w, h * share + 0.5), colour);
            y += h * share;
        }
    };
    auto vertical = [&](const QColor& a, const QColor& b, const QColor& c) {
        p.fillRect(QRectF(0, 0, w / 3.0 + 0.5, h), a);
        p.fillRect(QRectF(w / 3.0, 0, w / 3.0 + 0.5, h), b);
        p.fillRect(QRectF(2 * w / 3.0, 0, w / 3.0 + 0.5, h), c);
    };
    switch (language) {
    case Language::German:
        horizontal({{Qt::black, 1 / 3.0}, {QColor(221, 0, 0), 1 / 3.0}, {QColor(255, 206, 0), 1 / 3.0}});
        break;
    case Language::Spanish:
        horizontal({{QColor(170, 21, 27), 0.25}, {QColor(241, 191, 0), 0.5}, {QColor(170, 21, 27), 0.25}});
        break;
    case Language::French: vertical(QColor(0, 35, 149), Qt::white, QColor(237, 41, 57)); break;
    case Language::Italian: vertical(QColor(0, 146, 70), Qt::white, QColor(206, 43, 55)); break;
    case Language::English: {
        const QColor blue(1, 33, 105), red(200, 16, 46);
        p.fillRect(pixmap.rect(), blue);
        // Order matters here: each red line goes over its wider white one, and the upright cross
        // covers the diagonals where they meet. The cross keeps a white rim of 2 on each side, (11
        // - 7) / 2.
        p.setPen(QPen(Qt::white, 6.5));
        p.drawLine(QPointF(0, 0), QPointF(w, h));
        p.drawLine(QPointF(w, 0), QPointF(0, h));
        p.setPen(QPen(red, 2.2));
        p.drawLine(QPointF(0, 0), QPointF(w, h));
        p.drawLine(QPointF(w, 0), QPointF(0, h));
        p.fillRect(QRectF(w / 2.0 - 5.5, 0, 11, h), Qt::white);
        p.fillRect(QRectF(0, h / 2.0 - 5.5, w, 11), Qt::white);
        p.fillRect(QRectF(w / 2.0 - 3.5, 0, 7, h), red);
        p.fillRect(QRectF(0, h / 2.0 - 3.5, w, 7), red);
        break;
    }
    }
    p.setPen(QPen(QColor(0, 0, 0, 90), 1));
    p.setBrush(Qt::NoBrush);
    // The half-pixel offset lets the line of width 1 cover exactly the outermost pixels.
    p.drawRect(QRectF(0.5, 0.5, w - 1, h - 1));
    return pixmap;
}

void paintProgramLogo(QPainter& p, double width)
{
    // Rounded down to match the integer division in programLogo: a width of 100 gives 62 in both,
    // not 62.5.
    const double height = std::floor(width * 5 / 8);
    p.setRenderHint(QPainter::Antialiasing);
    // Field lines around a probe sphere, then the three axes in their colours.
    const QPointF centre(width * 0.5, height * 0.38);
    const double radius = height * 0.16;
    p.setPen(QPen(QColor(0, 0, 128, 70), 1.2));
    // No brush is set for these ellipses, so the painter must arrive without one, or they would be
    // filled.
    for (int i = 1; i <= 3; ++i)
        p.drawEllipse(centre, radius * (1 + 0.55 * i), radius * (0.7 + 0.3 * i));
    const double axis = radius * 2.1;
    const QPointF ends[] = {centre + QPointF(axis, 0), centre + QPointF(-axis * 0.6, axis * 0.55),
                            centre + QPointF(0, -axis)};
    const QColor colours[] = {AxisX, AxisY, AxisZ};
    // The axes start at the centre and are drawn before the sphere, which then hides their inner
    // ends. At a width of 160 the sphere's radius is 16 and the first axis reaches 33.6.
    for (int i = 0; i < 3; ++i) {
        p.setPen(QPen(colours[i].darker(110), 2.4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(centre, ends[i]);
    }
    QRadialGradient g(centre - QPointF(radius * 0.35, radius * 0.35), radius * 1.3);
    g.setColorAt(0, QColor(230, 235, 255));
    g.setColorAt(1, QColor(0, 0, 128));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(centre, radius, radius);
    QFont f;
    f.setPixelSize(int(height * 0.22));
    f.setBold(true);
    f.setLetterSpacing(QFont::PercentageSpacing, 112);
    p.setFont(f);
    p.setPen(QColor(0, 0, 128));
    p.drawText(QRectF(0, height * 0.70, width, height * 0.30), Qt::AlignCenter, QStringLiteral("KAVELO"));
}

QPixmap programLogo(int width)
{
    QPixmap pixmap = blank(width, width * 5 / 8);
    QPainter p(&pixmap);
    paintProgramLogo(p, width);
    return pixmap;
}

void paintProgramIcon(QPainter& p, double size)
{
    // The logo is wider than high: centred on the square, its full width.
    p.save();
    // For a size of 64 the logo is 40 high and moves down by 12. The save and restore around it
    // also undo the pen, brush and font that paintProgramLogo leaves set.
    p.translate(0, (size - size * 5 / 8) / 2);
    paintProgramLogo(p, size);
    p.restore();
}

QPixmap toolbarImage(ToolbarPicture picture)
{
    QPixmap pixmap = blank(24, 24);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    switch (picture) {
    case ToolbarPicture::End: {
        // An open door with an arrow leaving through it.
        p.setPen(QPen(QColor(60, 60, 60), 1.5));
        p.setBrush(QColor(200, 170, 120));
        p.drawRect(QRectF(3.5, 2.5, 11, 19));
        p.setPen(QPen(QColor(190, 20, 20), 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawLine(QPointF(9, 12), QPointF(21, 12));
        // A polyline stays open and unfilled, whereas a polygon would close the arrowhead and fill
        // it with the door's brush.
        p.drawPolyline(QPolygonF{QPointF(17, 8), QPointF(21, 12), QPointF(17, 16)});
        break;
    }
    case ToolbarPicture::Open: {
        p.setPen(QPen(QColor(140, 100, 20), 1.2));
        p.setBrush(QColor(240, 200, 90));
        p.drawRoundedRect(QRectF(2.5, 5.5, 19, 14), 1.5, 1.5);
        p.setBrush(QColor(255, 225, 130));
        // The front flap is drawn after the folder's back and covers its lower part.
        p.drawPolygon(QPolygonF{QPointF(2.5, 19.5), QPointF(6.5, 10.5), QPointF(23, 10.5), QPointF(19.5, 19.5)});
        break;
    }
    case ToolbarPicture::Save: {
        p.setPen(QPen(QColor(20, 40, 90), 1.2));
        p.setBrush(QColor(50, 90, 170));
        p.drawRoundedRect(QRectF(3.5, 3.5, 17, 17), 1.5, 1.5);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(6.5, 3.5, 11, 6));
        p.setBrush(QColor(200, 205, 215));
        p.drawRect(QRectF(6.5, 13.5, 11, 7));
        break;
    }
    case ToolbarPicture::Print: {
        p.setPen(QPen(QColor(60, 60, 60), 1.2));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(6.5, 2.5, 11, 8));
        p.setBrush(QColor(150, 155, 165));
        // The body covers the lower end of the sheet above it, and the printed sheet is then drawn
        // over the body, so the paper seems to pass through.
        p.drawRoundedRect(QRectF(2.5, 9.5, 19, 9), 2, 2);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(6.5, 15.5, 11, 6));
        p.setBrush(QColor(40, 200, 60));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(18, 12.5), 1.2, 1.2);
        break;
    }
    }
    return pixmap;
}

} // namespace kavelo
