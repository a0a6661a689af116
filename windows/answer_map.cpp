/*
 * Fits a picture given in map coordinates into a rectangle and draws it there. SetPicture stores
 * the geometry and its words and asks for a repaint; the repaint and both exports then go through
 * the same Draw, so screen and files agree. Draw takes positions from PlaceAt and circle sizes
 * from RadiusIn, and both rest on Scale, which keeps them in proportion. These three helpers
 * dereference the stored picture without a check, so one must be set before they are called; Draw
 * returns early when there is none.
 */
#include "answer_map.h"

#include "label_placement.h"
#include "qt_text.h"

#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QSvgGenerator>

#include <algorithm>
#include <vector>

namespace {

constexpr double kMargin = 28; // room for the names at the edges
constexpr double kPlace = 4;   // the radius of a place's dot
constexpr double kCentre = 7;  // the half side of a centre's square

// The field background decides, not a theme name: a lightness under 128 of 255 counts as dark and
// selects the brighter mark colours.
bool IsDark(const QPalette& palette) { return palette.color(QPalette::Base).lightness() < 128; }

} // namespace

AnswerMap::AnswerMap(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("AnswerMap"));
    setAccessibleName(QStringLiteral("Карта решения"));
    // Qt skips erasing the background for this widget, so Draw must keep filling the whole area or
    // old pixels would stay visible.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus); // screen readers reach the description by the keyboard
    // Puts the no-picture hint in place, so description and tooltip are never empty before the
    // first picture arrives.
    SetPicture(std::nullopt, {});
}

void AnswerMap::SetPicture(std::optional<gms::AnswerGeometry> picture, const QString& description)
{
    // The member is tested from here on, since the argument has been moved from. Without a picture
    // the given description is ignored in favour of the hint, which Draw later reads back from the
    // accessible description.
    picture_ = std::move(picture);
    setAccessibleDescription(picture_ ? description
                                      : QStringLiteral("Карты нет: откройте набор точек (Ctrl+O) и рассчитайте пример."));
    setToolTip(accessibleDescription());
    update();
}

QColor AnswerMap::CentreColour() const { return IsDark(palette()) ? QColor(255, 110, 110) : QColor(200, 0, 0); }

QColor AnswerMap::DecidingColour() const { return IsDark(palette()) ? QColor(255, 200, 60) : QColor(200, 110, 0); }

double AnswerMap::Scale(const QRectF& area) const
{
    const auto& p = *picture_;
    // The floor of 1e-9 prevents division by zero when all places share one x or one y.
    const double width = std::max(p.MaxX - p.MinX, 1e-9);
    const double height = std::max(p.MaxY - p.MinY, 1e-9);
    const double usableWidth = std::max(area.width() - 2 * kMargin, 1.0);
    const double usableHeight = std::max(area.height() - 2 * kMargin, 1.0);
    // The smaller ratio wins, so both directions fit. A 10×5 picture in a 640×480 area has 584×424
    // usable, giving ratios 58.4 and 84.8; the scale is 58.4 and the drawing is 584×292.
    return std::min(usableWidth / width, usableHeight / height);
}

QPointF AnswerMap::PlaceAt(int index, const QRectF& area) const
{
    const auto& p = *picture_;
    const double scale = Scale(area);
    // Centred in the area; y grows upwards on a map.
    const double left = area.left() + (area.width() - (p.MaxX - p.MinX) * scale) / 2;
    // The spare height is split evenly above and below. In the 640×480 example the lowest place
    // lies at y = 480 − (480 − 292) / 2 = 386 and the highest at 386 − 292 = 94.
    const double bottom = area.bottom() - (area.height() - (p.MaxY - p.MinY) * scale) / 2;
    const auto& place = p.Points[static_cast<std::size_t>(index)];
    return {left + (place.X - p.MinX) * scale, bottom - (place.Y - p.MinY) * scale};
}

double AnswerMap::RadiusIn(const QRectF& area) const { return picture_->Radius * Scale(area); }

void AnswerMap::Draw(QPainter& painter, const QRectF& area) const
{
    const QPalette& pal = palette();
    painter.fillRect(area, pal.color(QPalette::Base));
    painter.setRenderHint(QPainter::Antialiasing);
    // Must stay ahead of every use of the picture; the hint is wrapped and centred instead.
    if (!picture_) {
        painter.setPen(pal.color(QPalette::Text));
        painter.drawText(area, Qt::AlignCenter | Qt::TextWordWrap, accessibleDescription());
        return;
    }
    const auto& p = *picture_;
    const QColor text = pal.color(QPalette::Text);
    const QColor centre = CentreColour();
    const QColor deciding = DecidingColour();

    // The covering circles, lightly filled, drawn first.
    const double radius = RadiusIn(area);
    QColor fill = centre;
    // Nearly transparent, so places under a circle stay readable and overlapping circles show as a
    // darker patch.
    fill.setAlpha(28);
    painter.setPen(QPen(centre, 1.5, Qt::DashLine));
    painter.setBrush(fill);
    for (const int c : p.Centres) painter.drawEllipse(PlaceAt(c, area), radius, radius);

    // Each client joined to its nearest centre.
    QColor line = text;
    line.setAlpha(110);
    painter.setPen(QPen(line, 1));
    // The vector runs parallel to Points: entry i is itself an index into Points, naming the
    // centre that place i is joined to.
    for (std::size_t i = 0; i < p.NearestCentre.size(); ++i)
        painter.drawLine(PlaceAt(static_cast<int>(i), area), PlaceAt(p.NearestCentre[i], area));
    // The deciding clients' lines, bold: their length is the result.
    painter.setPen(QPen(deciding, 2.5));
    // Drawn after the thin lines, so the bold ones cover them.
    for (const int d : p.Deciding)
        painter.drawLine(PlaceAt(d, area), PlaceAt(p.NearestCentre[static_cast<std::size_t>(d)], area));

    // The places, then the deciding clients' rings, then the centres on top.
    painter.setPen(Qt::NoPen);
    painter.setBrush(text);
    for (std::size_t i = 0; i < p.Points.size(); ++i) painter.drawEllipse(PlaceAt(static_cast<int>(i), area), kPlace, kPlace);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(deciding, 3));
    // The ring's radius of 9 leaves a gap around the dot of radius 4.
    for (const int d : p.Deciding) painter.drawEllipse(PlaceAt(d, area), kPlace + 5, kPlace + 5);
    painter.setPen(QPen(text, 1));
    painter.setBrush(centre);
    for (const int c : p.Centres) {
        const QPointF at = PlaceAt(c, area);
        painter.drawRect(QRectF(at.x() - kCentre, at.y() - kCentre, 2 * kCentre, 2 * kCentre));
    }

    // Names beside the places, centres and deciding clients in bold and
    // placed first, the others where they cover the least.
    QFont plain = font();
    QFont bold = plain;
    bold.setBold(true);
    const QFontMetricsF plainMetrics(plain);
    const QFontMetricsF boldMetrics(bold);
    // Searches both index lists, so a place that is a centre as well as deciding still counts once
    // in the order below.
    const auto marked = [&p](int index) {
        return std::find(p.Centres.begin(), p.Centres.end(), index) != p.Centres.end()
            || std::find(p.Deciding.begin(), p.Deciding.end(), index) != p.Deciding.end();
    };
    // Two passes put marked places first and keep the original order within each group. With five
    // places, centre 3 and deciding place 1, the order is 1, 3, 0, 2, 4. From here on labels,
    // names and boxes are indexed by position in this order, not by place index.
    std::vector<int> order;
    order.reserve(p.Points.size());
    for (std::size_t i = 0; i < p.Points.size(); ++i)
        if (marked(static_cast<int>(i))) order.push_back(static_cast<int>(i));
    for (std::size_t i = 0; i < p.Points.size(); ++i)
        if (!marked(static_cast<int>(i))) order.push_back(static_cast<int>(i));
    std::vector<gms::MapLabel> labels;
    std::vector<QString> names;
    labels.reserve(order.size());
    names.reserve(order.size());
    for (const int index : order) {
        names.push_back(ToQString(p.Points[static_cast<std::size_t>(index)].Name));
        // Measured with the font the name is later drawn in; a bold name measured as plain could
        // be too wide for its box.
        const QFontMetricsF& metrics = marked(index) ? boldMetrics : plainMetrics;
        const QPointF at = PlaceAt(index, area);
        labels.push_back({at.x(), at.y(), metrics.horizontalAdvance(names.back()) + 1, metrics.height()});
    }
    gms::LabelLayout layout;
    layout.Gap = 3;
    // The half side of a centre's square, larger than an ordinary dot, is used for every place.
    layout.DotRadius = kCentre;
    layout.Bounds = {area.left(), area.top(), area.width(), area.height()};
    const std::vector<gms::LabelBox> boxes = gms::PlaceLabels(labels, layout);
    painter.setPen(text);
    for (std::size_t i = 0; i < order.size(); ++i) {
        painter.setFont(marked(order[i]) ? bold : plain);
        const gms::LabelBox& b = boxes[i];
        painter.drawText(QRectF(b.Left, b.Top, b.Width, b.Height), Qt::AlignLeft | Qt::AlignVCenter, names[i]);
    }
}

void AnswerMap::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    Draw(painter, rect());
}

bool AnswerMap::SavePng(const QString& path) const
{
    const qreal ratio = devicePixelRatioF();
    // A new QImage holds uninitialised pixels, which Draw's background fill overwrites. At a ratio
    // of 2 a 640×480 widget yields 1280×960 pixels, while the drawing code still works in 640×480
    // units.
    QImage image(size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    {
        QPainter painter(&image);
        Draw(painter, rect());
    }
    // The format is named explicitly, so the file is a PNG whatever suffix the path has. The
    // painter has ended by now, as saving needs.
    return image.save(path, "PNG");
}

bool AnswerMap::SaveSvg(const QString& path) const
{
    QFile file(path);
    // Opening for writing empties an existing file, even if drawing fails later.
    if (!file.open(QIODevice::WriteOnly)) return false;
    QSvgGenerator svg;
    svg.setOutputDevice(&file);
    svg.setSize(size());
    svg.setViewBox(rect());
    svg.setTitle(accessibleName());
    svg.setDescription(accessibleDescription());
    {
        // The generator finishes its document when the painter ends, so this block must close
        // before the file's error state is read.
        QPainter painter(&svg);
        Draw(painter, rect());
    }
    return file.error() == QFileDevice::NoError;
}
