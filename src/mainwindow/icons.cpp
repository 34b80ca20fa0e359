/*
 * Draws the toolbar's and the program's icons from code, so no image files are read. A number is
 * looked up in a table of drawing functions; the one found is run on a clear pixmap once per icon
 * size, and the pixmaps are gathered in one QIcon. The drawing functions are built from small
 * helpers that share one painter. These helpers set its pen, brush or font and do not put them
 * back, so each shape is drawn with what the call before it left, and the order of calls is part
 * of the picture.
 */
#include "mainwindow/icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>
#include <cmath>
#include <functional>
#include <map>

namespace vx::gui {

namespace {
// Every picture is drawn on a 16 x 16 grid and scaled to the pixmap.
using Draw = std::function<void(QPainter&)>;

const QColor kInk(40, 40, 40);
const QColor kBlue(30, 90, 200);
const QColor kGreen(20, 150, 60);
const QColor kRed(200, 40, 40);
const QColor kYellow(235, 190, 40);
const QColor kScreen(20, 30, 30);

void pen(QPainter& p, const QColor& c, double w = 1.2)
{
    p.setPen(QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
}

// Sets up for solid shapes. Without an edge colour the pen is switched off, so lines drawn
// afterwards stay invisible until a pen is set again.
void fill(QPainter& p, const QColor& c, const QColor& edge = Qt::transparent)
{
    p.setPen(edge == Qt::transparent ? QPen(Qt::NoPen) : QPen(edge, 1.0));
    p.setBrush(c);
}

// The point (x, y) is the top left corner of the box around the triangle whichever way it points,
// so a caller can turn it round without moving it. Pen and brush are the caller's, normally set by
// fill().
void triangle(QPainter& p, double x, double y, double w, double h, bool right)
{
    QPolygonF t;
    if (right)
        t << QPointF(x, y) << QPointF(x + w, y + h / 2) << QPointF(x, y + h);
    else
        t << QPointF(x + w, y) << QPointF(x, y + h / 2) << QPointF(x + w, y + h);
    p.drawPolygon(t);
}

// Plots 29 points from x = 1.5 to 14.5. The curve starts on its middle line, top + amp, and stays
// between top and top + 2 * amp. Leaves a solid pen in the curve's colour and no brush.
void sine(QPainter& p, const QColor& c, double top, double amp, double cycles)
{
    QPainterPath path;
    for (int i = 0; i <= 28; ++i) {
        double x = 1.5 + i * 13.0 / 28;
        // y grows downwards, so the sine is subtracted to make the curve rise first. With top 5,
        // amp 4 and one cycle it starts at y = 9, peaks at 5 for i = 7 and bottoms out at 13 for i
        // = 21.
        double y = top + amp - amp * std::sin(i / 28.0 * cycles * 2 * M_PI);
        i == 0 ? path.moveTo(x, y) : path.lineTo(x, y);
    }
    pen(p, c);
    p.drawPath(path);
}

void document(QPainter& p)
{
    fill(p, Qt::white, kInk);
    QPolygonF d;
    d << QPointF(3, 1.5) << QPointF(10, 1.5) << QPointF(13, 4.5) << QPointF(13, 14.5) << QPointF(3, 14.5);
    p.drawPolygon(d);
}

// The head reaches 1.5 units past `to`, so callers end the arrow that much short of where the tip
// should be. Afterwards the pen is off and the brush has the arrow's colour.
void arrow(QPainter& p, const QColor& c, QPointF from, QPointF to)
{
    pen(p, c, 1.6);
    p.drawLine(from, to);
    QPointF d = to - from;
    // A zero length has no direction and would divide by zero below, so the head is left out.
    double len = std::hypot(d.x(), d.y());
    if (len <= 0)
        return;
    // u points along the arrow and n across it. From (8, 8) to (13, 8), u is (1, 0) and n is (0,
    // 1): the tip lies at (14.5, 8) and the back corners at (10, 10.5) and (10, 5.5).
    QPointF u = d / len, n(-u.y(), u.x());
    fill(p, c);
    p.drawPolygon(QPolygonF() << to + u * 1.5 << to - u * 3 + n * 2.5 << to - u * 3 - n * 2.5);
}

void label(QPainter& p, const QString& text, const QColor& c = kInk)
{
    QFont f(QStringLiteral("Sans"));
    // Longer texts get a smaller font to fit the 16 units: "A" takes size 8, "THD" 6 and "ENOB" 5.
    // The size is in grid units, as the painter is already scaled.
    f.setPixelSize(text.size() > 3 ? 5 : text.size() > 2 ? 6 : 8);
    f.setBold(true);
    p.setFont(f);
    p.setPen(c);
    p.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, text);
}

void grid(QPainter& p, const QColor& c)
{
    pen(p, c, 0.8);
    // Lines at 2, 5, 8, 11 and 14. These steps are exact in a double, so the last line is not lost
    // to rounding.
    for (double v = 2; v <= 14; v += 3) {
        p.drawLine(QPointF(v, 2), QPointF(v, 14));
        p.drawLine(QPointF(2, v), QPointF(14, v));
    }
}

// Draws the lens, the handle and then the sign in the lens. A sign other than "+", "-" or "="
// leaves the lens empty.
void magnifier(QPainter& p, const QString& sign)
{
    pen(p, kInk, 1.4);
    // Must follow pen(), which clears the brush; the other way round the lens would be hollow.
    p.setBrush(QColor(220, 235, 255));
    p.drawEllipse(QPointF(6.5, 6.5), 4.5, 4.5);
    pen(p, kInk, 2.2);
    p.drawLine(QPointF(10, 10), QPointF(14.5, 14.5));
    pen(p, kInk, 1.3);
    // The plus is the minus bar with an upright added, so both signs share this line.
    if (sign == "+" || sign == "-")
        p.drawLine(QPointF(4.5, 6.5), QPointF(8.5, 6.5));
    if (sign == "+")
        p.drawLine(QPointF(6.5, 4.5), QPointF(6.5, 8.5));
    if (sign == "=") {
        p.drawLine(QPointF(4.5, 5.5), QPointF(8.5, 5.5));
        p.drawLine(QPointF(4.5, 7.5), QPointF(8.5, 7.5));
    }
}

void axisTicks(QPainter& p, bool vertical, bool logarithmic)
{
    pen(p, kInk, 1.0);
    if (vertical)
        p.drawLine(QPointF(4, 1.5), QPointF(4, 14.5));
    else
        p.drawLine(QPointF(1.5, 12), QPointF(14.5, 12));
    for (int i = 0; i < 6; ++i) {
        // Both scales run from 0 to 13, the length of the axis. Linear ticks are 2.6 apart;
        // logarithmic ones crowd towards the far end: i = 1 gives 13 * log10(2.8), about 5.8, and
        // i = 5 gives 13 * log10(10) = 13.
        double t = logarithmic ? 13 * std::log10(1 + 9 * i / 5.0) : 13 * i / 5.0;
        if (vertical)
            p.drawLine(QPointF(4, 14.5 - t), QPointF(7, 14.5 - t));
        else
            p.drawLine(QPointF(1.5 + t, 12), QPointF(1.5 + t, 9));
    }
    QFont f(QStringLiteral("Sans"));
    f.setPixelSize(6);
    p.setFont(f);
    p.setPen(kBlue);
    QString text = vertical ? (logarithmic ? "dB" : "y") : (logarithmic ? "log" : "x");
    p.drawText(vertical ? QRectF(7, 2, 9, 8) : QRectF(1, 1, 14, 7), Qt::AlignCenter, text);
}

// Fills the strip below y = 10.5, so the picture above it has to end before that.
void colourSwatch(QPainter& p, const QColor& swatch)
{
    fill(p, swatch, kInk);
    p.drawRect(QRectF(1.5, 10.5, 13, 4));
}

// Some numbers in the range have no entry (35, 42 to 48, 50 and 61), so callers must allow for a
// failed search.
const std::map<int, Draw>& pictures()
{
    // Built on the first call and kept for the program's life, which keeps iterators into it
    // valid. A number may stand here only once: of two entries with the same key the map keeps
    // one.
    static const std::map<int, Draw> table = {
        {1, [](QPainter& p) { // open a file of our own
             fill(p, kYellow, kInk);
             p.drawPolygon(QPolygonF() << QPointF(1.5, 4) << QPointF(6, 4) << QPointF(7.5, 5.5)
                                       << QPointF(14.5, 5.5) << QPointF(14.5, 13.5) << QPointF(1.5, 13.5));
         }},
        {2, [](QPainter& p) { // print
             fill(p, Qt::white, kInk);
             p.drawRect(QRectF(4.5, 1.5, 7, 5));
             fill(p, QColor(170, 170, 170), kInk);
             p.drawRect(QRectF(1.5, 6.5, 13, 6));
             fill(p, Qt::white, kInk);
             p.drawRect(QRectF(4.5, 10.5, 7, 4));
         }},
        {3, [](QPainter& p) { // save as
             fill(p, kBlue, kInk);
             p.drawRect(QRectF(1.5, 1.5, 13, 13));
             fill(p, Qt::white);
             p.drawRect(QRectF(4, 2, 8, 5));
             fill(p, QColor(200, 200, 200));
             p.drawRect(QRectF(4, 9.5, 8, 5));
         }},
        {4, [](QPainter& p) { fill(p, kInk); p.drawRect(QRectF(2, 3, 2, 10)); triangle(p, 4, 3, 5, 10, false); triangle(p, 9, 3, 5, 10, false); }},
        {5, [](QPainter& p) { fill(p, kInk); triangle(p, 2, 3, 6, 10, false); triangle(p, 8, 3, 6, 10, false); }},
        {6, [](QPainter& p) { fill(p, kInk); p.drawRect(QRectF(4, 3, 3, 10)); p.drawRect(QRectF(9, 3, 3, 10)); }},
        {7, [](QPainter& p) { fill(p, kGreen); triangle(p, 4, 2.5, 9, 11, true); }},
        {8, [](QPainter& p) { fill(p, kInk); triangle(p, 2, 3, 5, 10, true); triangle(p, 7, 3, 5, 10, true); p.drawRect(QRectF(12, 3, 2, 10)); }},
        {9, [](QPainter& p) { // spectrum
             pen(p, kBlue, 1.5);
             // These are the y positions of the bar tops, not heights: the bars stand on y = 14,
             // so 4 is the tallest, 10 units high.
             const double h[] = {11, 4, 7, 9, 10, 11.5, 12};
             for (int i = 0; i < 7; ++i)
                 p.drawLine(QPointF(2 + i * 2, 14), QPointF(2 + i * 2, h[i]));
         }},
        {10, [](QPainter& p) { fill(p, kScreen, kInk); p.drawRect(QRectF(0.5, 2.5, 15, 11)); sine(p, QColor(80, 255, 80), 4.5, 3.5, 1.5); }},
        {11, [](QPainter& p) { // phase: wrapped ramp
             pen(p, QColor(0, 150, 170), 1.4);
             p.drawPolyline(QPolygonF() << QPointF(1.5, 13) << QPointF(6, 3) << QPointF(6, 13) << QPointF(10.5, 3)
                                         << QPointF(10.5, 13) << QPointF(14.5, 4));
         }},
        {12, [](QPainter& p) { // waterfall
             for (int row = 0; row < 7; ++row)
                 for (int col = 0; col < 7; ++col) {
                     // A fixed formula instead of random numbers, so every size shows the same
                     // pattern. Row 0, column 3 gives (159 + 200) % 256 = 103.
                     int v = (row * 37 + col * 53 + (col == 3 ? 200 : 0)) % 256;
                     // Maps 0..255 to hues from 240 (blue) down to 0 (red); 103 becomes 240 - 96 =
                     // 144.
                     fill(p, QColor::fromHsv(240 - v * 240 / 255, 220, 230));
                     // Cells are 1.9 wide but 1.86 apart; the small overlap leaves no gaps between
                     // them.
                     p.drawRect(QRectF(1.5 + col * 1.86, 1.5 + row * 1.86, 1.9, 1.9));
                 }
         }},
        {13, [](QPainter& p) { label(p, QStringLiteral("A"), kInk); }},
        {14, [](QPainter& p) { pen(p, kRed, 1.8); p.drawPolyline(QPolygonF() << QPointF(2, 8) << QPointF(6, 3) << QPointF(10, 8) << QPointF(14, 3)); colourSwatch(p, kRed); }},
        {15, [](QPainter& p) { fill(p, QColor(60, 60, 120), kInk); p.drawRect(QRectF(2.5, 1.5, 11, 7)); colourSwatch(p, QColor(60, 60, 120)); }},
        {16, [](QPainter& p) { pen(p, kGreen, 0.9); for (double v = 3; v <= 13; v += 3.3) { p.drawLine(QPointF(v, 1.5), QPointF(v, 8.5)); } p.drawLine(QPointF(2, 5), QPointF(14, 5)); colourSwatch(p, kGreen); }},
        {17, [](QPainter& p) { grid(p, QColor(110, 110, 110)); }},
        {18, [](QPainter& p) { // level line
             sine(p, kBlue, 6, 4, 2);
             // Set directly because pen() only makes solid lines. It has to come after sine(),
             // which sets a pen of its own.
             p.setPen(QPen(kRed, 1.4, Qt::DashLine));
             p.drawLine(QPointF(1, 8), QPointF(15, 8));
         }},
        {19, [](QPainter& p) { pen(p, kBlue, 1.4); p.drawPolyline(QPolygonF() << QPointF(1.5, 12) << QPointF(4, 6) << QPointF(7, 9) << QPointF(10, 2.5) << QPointF(12.5, 10) << QPointF(14.5, 8)); }},
        {20, [](QPainter& p) { fill(p, kBlue); const double h[] = {6, 10, 4, 12, 7}; for (int i = 0; i < 5; ++i) p.drawRect(QRectF(1.5 + i * 2.7, 14.5 - h[i], 2, h[i])); }},
        {21, [](QPainter& p) { axisTicks(p, false, false); }},
        {22, [](QPainter& p) { axisTicks(p, false, true); }},
        {23, [](QPainter& p) { axisTicks(p, true, false); }},
        {24, [](QPainter& p) { axisTicks(p, true, true); }},
        {25, [](QPainter& p) { // markers
             sine(p, kBlue, 5, 4, 1);
             pen(p, kRed, 1.2);
             p.drawLine(QPointF(5, 1.5), QPointF(5, 14.5));
             fill(p, kRed);
             triangle(p, 3, 1, 4, 3, true);
         }},
        {26, [](QPainter& p) { // span
             pen(p, kInk, 1.4);
             p.drawLine(QPointF(2, 3), QPointF(2, 13));
             p.drawLine(QPointF(14, 3), QPointF(14, 13));
             arrow(p, kBlue, QPointF(8, 8), QPointF(13, 8));
             arrow(p, kBlue, QPointF(8, 8), QPointF(3, 8));
         }},
        {27, [](QPainter& p) { label(p, QStringLiteral("THD")); }},
        {28, [](QPainter& p) { label(p, QStringLiteral("THD+N")); }},
        {29, [](QPainter& p) { label(p, QStringLiteral("SFDR")); }},
        {30, [](QPainter& p) { label(p, QStringLiteral("SINAD")); }},
        {31, [](QPainter& p) { label(p, QStringLiteral("SNR")); }},
        {32, [](QPainter& p) { label(p, QStringLiteral("ENOB")); }},
        {33, [](QPainter& p) { // GPR band
             pen(p, QColor(150, 90, 20), 1.5);
             QPainterPath path;
             path.moveTo(1.5, 14);
             path.cubicTo(5, 14, 5, 3, 8, 3);
             path.cubicTo(11, 3, 11, 14, 14.5, 14);
             p.drawPath(path);
         }},
        {34, [](QPainter& p) { // reference curves
             sine(p, kBlue, 3, 3.5, 1);
             p.setPen(QPen(kRed, 1.2, Qt::DashLine));
             p.setBrush(Qt::NoBrush);
             p.drawLine(QPointF(1.5, 12), QPointF(14.5, 9));
         }},
        {36, [](QPainter& p) { magnifier(p, QStringLiteral("+")); }},
        {37, [](QPainter& p) { magnifier(p, QStringLiteral("=")); }},
        {38, [](QPainter& p) { magnifier(p, QStringLiteral("-")); }},
        {39, [](QPainter& p) { sine(p, kBlue, 4, 4, 1.5); pen(p, kRed, 1.3); p.drawLine(QPointF(1, 3.5), QPointF(15, 3.5)); }},
        {40, [](QPainter& p) { sine(p, kBlue, 4, 4, 1.5); pen(p, kRed, 1.3); p.drawLine(QPointF(1, 12.5), QPointF(15, 12.5)); }},
        {41, [](QPainter& p) {
             sine(p, kBlue, 4, 4, 1.5);
             pen(p, kRed, 1.0);
             p.drawLine(QPointF(1, 3.5), QPointF(15, 3.5));
             p.drawLine(QPointF(1, 12.5), QPointF(15, 12.5));
             // The curve spans y = 4 to 12 with the limit lines just outside it. This arrow ends
             // at 4.5 so that its tip, at y = 3, reaches the upper line.
             arrow(p, kRed, QPointF(13, 8), QPointF(13, 4.5));
             arrow(p, kRed, QPointF(13, 8), QPointF(13, 11.5));
         }},
        {49, [](QPainter& p) { // two time cursors
             // Both cursors are drawn before the curve, since sine() replaces the dashed red pen.
             p.setPen(QPen(kRed, 1.3, Qt::DashLine));
             p.drawLine(QPointF(5, 1.5), QPointF(5, 14.5));
             p.drawLine(QPointF(11, 1.5), QPointF(11, 14.5));
             sine(p, kBlue, 5, 3, 1);
         }},
        {51, [](QPainter& p) { // palette
             for (int i = 0; i < 13; ++i) {
                 // The hue falls from 250 to 250 - 12 * 19 = 22. More strips would need a smaller
                 // step, as a negative hue is not valid.
                 fill(p, QColor::fromHsv(250 - i * 19, 220, 235));
                 p.drawRect(QRectF(1.5 + i, 3, 1.05, 10));
             }
             // pen() also clears the brush, so the frame drawn last does not cover the strips.
             pen(p, kInk, 0.8);
             p.drawRect(QRectF(1.5, 3, 13, 10));
         }},
        {52, [](QPainter& p) { document(p); arrow(p, kGreen, QPointF(0.5, 8), QPointF(9, 8)); }},
        {53, [](QPainter& p) { // flip polarity
             sine(p, kBlue, 4.5, 3.5, 1);
             arrow(p, kRed, QPointF(12.5, 8), QPointF(12.5, 2));
             arrow(p, kRed, QPointF(12.5, 8), QPointF(12.5, 14));
         }},
        {54, [](QPainter& p) { // options: a cog
             fill(p, QColor(120, 120, 130), kInk);
             for (int i = 0; i < 8; ++i) {
                 // Each tooth is turned from the same starting state; without save and restore the
                 // shifts and turns would add up. For i = 2 the tooth is turned by 90 degrees and
                 // ends at (15, 8).
                 p.save();
                 p.translate(8, 8);
                 p.rotate(i * 45);
                 p.drawRect(QRectF(-1.2, -7, 2.4, 3));
                 p.restore();
             }
             // The radius of 5 overlaps the teeth, which start 4 units from the centre, so their
             // inner edges are hidden and they join the wheel.
             p.drawEllipse(QPointF(8, 8), 5, 5);
             fill(p, Qt::white, kInk);
             p.drawEllipse(QPointF(8, 8), 2, 2);
         }},
        {55, [](QPainter& p) { fill(p, kBlue); p.drawEllipse(QPointF(8, 8), 6.5, 6.5); label(p, QStringLiteral("i"), Qt::white); }},
        {56, [](QPainter& p) { document(p); arrow(p, kRed, QPointF(7, 8), QPointF(15, 8)); }},
        {57, [](QPainter& p) { // FFT filter: funnel
             fill(p, QColor(100, 160, 220), kInk);
             p.drawPolygon(QPolygonF() << QPointF(1.5, 2) << QPointF(14.5, 2) << QPointF(9.5, 8) << QPointF(9.5, 14)
                                       << QPointF(6.5, 12.5) << QPointF(6.5, 8));
         }},
        {58, [](QPainter& p) { // autoscale
             pen(p, kInk, 1.0);
             p.drawRect(QRectF(3.5, 5.5, 9, 5));
             arrow(p, kBlue, QPointF(8, 5), QPointF(8, 1.5));
             arrow(p, kBlue, QPointF(8, 11), QPointF(8, 14.5));
         }},
        {59, [](QPainter& p) { // autotune: a peak that the span follows
             pen(p, kBlue, 1.3);
             p.drawPolyline(QPolygonF() << QPointF(1, 14) << QPointF(6.5, 13) << QPointF(8, 3) << QPointF(9.5, 13) << QPointF(15, 14));
             pen(p, kRed, 1.1);
             p.drawLine(QPointF(4, 2), QPointF(4, 14.5));
             p.drawLine(QPointF(12, 2), QPointF(12, 14.5));
         }},
        {60, [](QPainter& p) { // whitening: a flattened spectrum
             pen(p, QColor(160, 160, 160), 1.0);
             p.drawPolyline(QPolygonF() << QPointF(1.5, 12) << QPointF(4, 4) << QPointF(7, 10) << QPointF(10, 6) << QPointF(14.5, 13));
             pen(p, kBlue, 1.8);
             p.drawLine(QPointF(1.5, 8), QPointF(14.5, 8));
         }},
        {62, [](QPainter& p) { // all open
             fill(p, Qt::white, kInk);
             for (int r = 0; r < 2; ++r)
                 for (int c = 0; c < 2; ++c)
                     p.drawRect(QRectF(1.5 + c * 7, 1.5 + r * 7, 6, 6));
             // Replaces the outlined white of the windows with plain blue for their title bars, so
             // it must follow the first pair of loops.
             fill(p, kBlue);
             for (int r = 0; r < 2; ++r)
                 for (int c = 0; c < 2; ++c)
                     p.drawRect(QRectF(2 + c * 7, 2 + r * 7, 5.5, 1.5));
         }},
        {63, [](QPainter& p) { // vertical zoom
             sine(p, kBlue, 5, 3, 1);
             arrow(p, kRed, QPointF(13, 8), QPointF(13, 1.5));
             arrow(p, kRed, QPointF(13, 8), QPointF(13, 14.5));
         }},
        {64, [](QPainter& p) { // gain: an amplifier
             fill(p, QColor(250, 230, 160), kInk);
             triangle(p, 3, 2, 10, 12, true);
             pen(p, kInk, 1.2);
             p.drawLine(QPointF(0.5, 8), QPointF(3, 8));
             p.drawLine(QPointF(13, 8), QPointF(15.5, 8));
         }},
    };
    return table;
}

// Needs a running QGuiApplication, as any QPixmap does. The size is in pixels and the picture is
// square.
QPixmap render(const Draw& draw, int size)
{
    QPixmap pm(size, size);
    // A new pixmap's contents are undefined, so it is cleared before painting; what the picture
    // leaves free stays transparent.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    // Dividing by 16.0 keeps the fraction for sizes that are not multiples of 16; size 32 gives a
    // factor of 2.
    p.scale(size / 16.0, size / 16.0);
    draw(p);
    return pm;
}
} // namespace

bool hasToolIcon(int number) { return pictures().count(number) != 0; }

// The picture is drawn anew on each call and for each size, so the larger one is not a blown-up
// copy of the smaller.
QIcon toolIcon(int number)
{
    auto it = pictures().find(number);
    if (it == pictures().end())
        return {};
    QIcon icon;
    icon.addPixmap(render(it->second, 16));
    icon.addPixmap(render(it->second, 32));
    return icon;
}

QIcon programIcon()
{
    Draw draw = [](QPainter& p) {
        fill(p, kScreen, kInk);
        p.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 2.5, 2.5);
        pen(p, QColor(255, 210, 60), 1.0);
        // Tops of the bars as y positions, standing on y = 13: the 4 makes a bar 9 units high.
        const double h[] = {9, 4, 6, 8, 10, 11};
        for (int i = 0; i < 6; ++i)
            p.drawLine(QPointF(3 + i * 2, 13), QPointF(3 + i * 2, h[i]));
        // Drawn last so that the curve, between y = 3 and 9, lies over the bars.
        sine(p, QColor(80, 255, 80), 3, 3, 1.5);
    };
    QIcon icon;
    for (int size : {16, 32, 64})
        icon.addPixmap(render(draw, size));
    return icon;
}

} // namespace vx::gui
