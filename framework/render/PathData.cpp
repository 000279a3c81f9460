/*
 * Turns a path's Data into a QPainterPath from either of its two stored forms. For the text form,
 * PathReader walks the string once with a cursor, reading a command letter and then its numbers.
 * It keeps the current point, the subpath's start and the last curve's control point, so relative,
 * closing and smooth commands can be resolved, and it draws arcs through Qt's arc drawing. For the
 * binary form, pathPoints checks and unpacks every record first, and DecodePathPoints builds a
 * path only from a list that passed.
 */
#include "PathData.h"

#include <QTransform>
#include <QtEndian>

#include <bit>
#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

namespace fmx {

namespace {

// Reads one path string from front to back, adding each command's segments to path_ as it goes.
class PathReader {
public:
    explicit PathReader(QStringView data) : data_(data) {}

    QPainterPath read()
    {
        QChar command;
        // The comma expression skips separators before every test, so spaces and commas between
        // tokens never end the loop. A number with no letter before it repeats the last command,
        // so "L 1 2 3 4" draws two lines.
        while (skipSeparators(), at_ < data_.size()) {
            const QChar c = data_[at_];
            if (c.isLetter()) {
                command = c;
                ++at_;
            } else if (command.isNull() || command.toUpper() == u'Z') {
                break;  // numbers with no command to take them
            }
            if (!step(command))
                break;
            // Coordinates after a move are lines.
            if (command == u'M')
                command = u'L';
            else if (command == u'm')
                command = u'l';
        }
        return path_;
    }

private:
    void skipSeparators()
    {
        while (at_ < data_.size() && (data_[at_].isSpace() || data_[at_] == u','))
            ++at_;
    }

    std::optional<double> number()
    {
        skipSeparators();
        const qsizetype start = at_;
        auto digits = [&] {
            while (at_ < data_.size() && data_[at_].isDigit())
                ++at_;
        };
        if (at_ < data_.size() && (data_[at_] == u'-' || data_[at_] == u'+'))
            ++at_;
        digits();
        if (at_ < data_.size() && data_[at_] == u'.') {
            ++at_;
            digits();
        }
        if (at_ < data_.size() && (data_[at_] == u'e' || data_[at_] == u'E')) {
            ++at_;
            if (at_ < data_.size() && (data_[at_] == u'-' || data_[at_] == u'+'))
                ++at_;
            digits();
        }
        bool ok = false;
        const double value = data_.mid(start, at_ - start).toDouble(&ok);
        if (!ok) {
            at_ = start;
            return std::nullopt;
        }
        return value;
    }

    // An arc's flag: a single 0 or 1, which may run into the next number.
    std::optional<bool> flag()
    {
        skipSeparators();
        if (at_ >= data_.size() || (data_[at_] != u'0' && data_[at_] != u'1'))
            return std::nullopt;
        // Only one character is consumed, so in "a 5 5 0 1110 10" both flags are 1 and the
        // endpoint is (10,10).
        return data_[at_++] == u'1';
    }

    // A relative point is an offset from the current point: "l 3 4" at (10,10) ends at (13,14).
    std::optional<QPointF> point(bool relative)
    {
        const auto x = number();
        const auto y = x ? number() : std::nullopt;
        if (!y)
            return std::nullopt;
        return relative ? current_ + QPointF(*x, *y) : QPointF(*x, *y);
    }

    bool step(QChar command)
    {
        const bool relative = command.isLower();
        // The previous command and control point are taken before being overwritten, because the
        // smooth curves below reflect the previous segment's control. Setting lastControl_ to the
        // current point means a command that is not a curve leaves nothing to reflect.
        const QPointF lastControl = lastControl_;
        const QChar previous = previous_;
        previous_ = command.toUpper();
        lastControl_ = current_;
        switch (command.toUpper().unicode()) {
        case u'M': {
            const auto p = point(relative);
            if (!p)
                return false;
            // A move also becomes start_, which Z returns to.
            path_.moveTo(*p);
            start_ = current_ = *p;
            return true;
        }
        case u'L': {
            const auto p = point(relative);
            if (!p)
                return false;
            lineTo(*p);
            return true;
        }
        case u'H':
        case u'V': {
            const auto v = number();
            if (!v)
                return false;
            const bool horizontal = command.toUpper() == u'H';
            // H and V keep the other coordinate: "h 5" at (2,3) goes to (7,3), and "V 9" goes to
            // (2,9).
            QPointF p = current_;
            (horizontal ? p.rx() : p.ry()) = *v + (relative ? (horizontal ? current_.x() : current_.y()) : 0);
            lineTo(p);
            return true;
        }
        case u'C':
        case u'S': {
            const bool smooth = command.toUpper() == u'S';
            // After a C ending at (5,0) with second control (4,0), an S takes (6,0) as its first
            // control. After any other command, the first control is the current point itself.
            const QPointF reflected = previous == u'C' || previous == u'S' ? 2 * current_ - lastControl : current_;
            const auto c1 = smooth ? std::optional<QPointF>(reflected) : point(relative);
            // Each point is read only if the one before it was, so a short list fails the whole
            // curve without drawing part of it.
            const auto c2 = c1 ? point(relative) : std::nullopt;
            const auto p = c2 ? point(relative) : std::nullopt;
            if (!p)
                return false;
            path_.cubicTo(*c1, *c2, *p);
            // Kept for the next smooth command's reflection.
            lastControl_ = *c2;
            current_ = *p;
            return true;
        }
        case u'Q':
        case u'T': {
            const bool smooth = command.toUpper() == u'T';
            const QPointF reflected = previous == u'Q' || previous == u'T' ? 2 * current_ - lastControl : current_;
            const auto c = smooth ? std::optional<QPointF>(reflected) : point(relative);
            const auto p = c ? point(relative) : std::nullopt;
            if (!p)
                return false;
            path_.quadTo(*c, *p);
            lastControl_ = *c;
            current_ = *p;
            return true;
        }
        case u'A':
            return arc(relative);
        case u'Z':
            // After Z the current point is the subpath's start, so a following relative command is
            // measured from there.
            path_.closeSubpath();
            current_ = start_;
            return true;
        default:
            return false;
        }
    }

    void lineTo(const QPointF& p)
    {
        path_.lineTo(p);
        current_ = p;
    }

    // The endpoint form of an elliptical arc, drawn through its centre form.
    bool arc(bool relative)
    {
        // Each value is read only once the one before it succeeded; any missing value fails the
        // whole arc.
        const auto rx = number();
        const auto ry = rx ? number() : std::nullopt;
        const auto rotation = ry ? number() : std::nullopt;
        const auto large = rotation ? flag() : std::nullopt;
        const auto sweep = large ? flag() : std::nullopt;
        const auto end = sweep ? point(relative) : std::nullopt;
        if (!end)
            return false;
        double a = std::abs(*rx), b = std::abs(*ry);
        // A zero radius, or an endpoint equal to the current point, gives a straight line instead
        // of an ellipse.
        if (a == 0 || b == 0 || *end == current_) {
            lineTo(*end);
            return true;
        }
        const double phi = *rotation * std::numbers::pi / 180;
        const double cosPhi = std::cos(phi), sinPhi = std::sin(phi);
        const QPointF half = (current_ - *end) / 2;
        // x1 and y1 are half the chord from end to current, turned by minus the rotation into the
        // ellipse's own axes.
        const double x1 = cosPhi * half.x() + sinPhi * half.y();
        const double y1 = -sinPhi * half.x() + cosPhi * half.y();
        const double scale = x1 * x1 / (a * a) + y1 * y1 / (b * b);
        // A scale above 1 means the radii are too small to span the endpoints, so both grow by its
        // square root until the ellipse just reaches. From (0,0) to (10,0) with radii 2, x1 is -5,
        // the scale is 6.25, and both radii become 5.
        if (scale > 1) {
            a *= std::sqrt(scale);
            b *= std::sqrt(scale);
        }
        const double numerator = a * a * b * b - a * a * y1 * y1 - b * b * x1 * x1;
        const double denominator = a * a * y1 * y1 + b * b * x1 * x1;
        // Rounding after that growth can push the ratio slightly below zero, hence the clamp. In
        // the example the numerator is 0, so the factor is 0 and the centre is the chord's middle,
        // (5,0).
        double factor = std::sqrt(std::max(0.0, numerator / denominator));
        if (*large == *sweep)
            factor = -factor;
        const double cx1 = factor * a * y1 / b, cy1 = -factor * b * x1 / a;
        const QPointF middle = (current_ + *end) / 2;
        const QPointF centre(cosPhi * cx1 - sinPhi * cy1 + middle.x(), sinPhi * cx1 + cosPhi * cy1 + middle.y());
        const auto angle = [](double ux, double uy) { return std::atan2(uy, ux) * 180 / std::numbers::pi; };
        // Angles are in degrees on the unit circle of the unrotated ellipse. In the example the
        // start is 180 and the raw span is 0 - 180 = -180; with sweep 1 it becomes 180, and with
        // sweep 0 it stays -180.
        const double start = angle((x1 - cx1) / a, (y1 - cy1) / b);
        double span = angle((-x1 - cx1) / a, (-y1 - cy1) / b) - start;
        if (*sweep && span < 0)
            span += 360;
        else if (!*sweep && span > 0)
            span -= 360;
        // Drawn on the unrotated ellipse, then turned into place. Qt's angles
        // run counter-clockwise with y up, so they change sign.
        QPainterPath piece;
        const QRectF box(-a, -b, 2 * a, 2 * b);
        piece.arcMoveTo(box, -start);
        piece.arcTo(box, -start, -span);
        // Points are rotated about the origin first and then moved to the centre, since QTransform
        // applies the later call first.
        QTransform place;
        place.translate(centre.x(), centre.y());
        place.rotate(*rotation);
        const QPainterPath placed = place.map(piece);
        // Element 0 is arcMoveTo's move, which is skipped because the path already stands at the
        // arc's start. Each curve is an element followed by its two data elements, hence the extra
        // step of 2.
        for (int i = 1; i < placed.elementCount(); ++i) {
            const QPainterPath::Element e = placed.elementAt(i);
            if (e.type == QPainterPath::CurveToElement) {
                path_.cubicTo(e, placed.elementAt(i + 1), placed.elementAt(i + 2));
                i += 2;
            } else {
                path_.lineTo(e);
            }
        }
        // The exact endpoint is used, not the last drawn point, so rounding does not build up over
        // relative commands.
        current_ = *end;
        return true;
    }

    // A view: the text must outlive the reader, as it does within ParsePathData.
    QStringView data_;
    qsizetype at_ = 0;
    QPainterPath path_;
    // The point that relative coordinates are added to.
    QPointF current_;
    QPointF start_;
    // The second control of the last cubic, or the control of the last quadratic; otherwise the
    // current point.
    QPointF lastControl_;
    // The upper-case letter of the last command tried; null before any.
    QChar previous_;
};

// The values match the stored kind byte 0 to 3, so any byte above Close is rejected.
enum PointKind : quint8 { MoveTo, LineTo, CurveTo, Close };

struct PathPoint {
    PointKind kind;
    QPointF point;
};

constexpr qsizetype kCountSize = 4;
// One kind byte and two 4-byte floats.
constexpr qsizetype kPointSize = 9;
// Far beyond any style's path: a larger count is damage, not a drawing.
constexpr qint64 kMostPoints = 1 << 16;

float floatAt(const char* at)
{
    // The four bytes are read in little-endian order and their bits are reinterpreted as a float,
    // whatever the host's byte order.
    return std::bit_cast<float>(qFromLittleEndian<quint32>(at));
}

// The stored points, or none unless every one is whole and readable.
std::optional<std::vector<PathPoint>> pathPoints(QByteArrayView data)
{
    if (data.size() < kCountSize)
        return std::nullopt;
    const auto count = qint32(qFromLittleEndian<quint32>(data.data()));
    // A count with the high bit set turns negative and is rejected here. The size must match
    // exactly: two points need 4 + 2 × 9 = 22 bytes, and a byte more or less fails.
    if (count < 0 || count > kMostPoints || data.size() != kCountSize + kPointSize * qint64(count))
        return std::nullopt;
    std::vector<PathPoint> points;
    points.reserve(size_t(count));
    // The exact size check makes the records end at the data's end, so stepping by 9 lands on it.
    for (const char* at = data.data() + kCountSize; at != data.data() + data.size(); at += kPointSize) {
        const auto kind = quint8(at[0]);
        const float x = floatAt(at + 1), y = floatAt(at + 5);
        // NaN or infinite coordinates fail the whole list, just as an unknown kind does.
        if (kind > Close || !std::isfinite(x) || !std::isfinite(y))
            return std::nullopt;
        points.push_back({PointKind(kind), QPointF(x, y)});
    }
    return points;
}

}  // namespace

QPainterPath ParsePathData(QStringView data)
{
    // Each call uses a fresh reader; an empty string gives an empty path.
    return PathReader(data).read();
}

QPainterPath DecodePathPoints(QByteArrayView data)
{
    const auto points = pathPoints(data);
    if (!points)
        return {};
    QPainterPath path;
    for (size_t i = 0; i < points->size(); ++i) {
        const PathPoint& p = (*points)[i];
        switch (p.kind) {
        case MoveTo:
            path.moveTo(p.point);
            break;
        case LineTo:
            path.lineTo(p.point);
            break;
        case CurveTo: {
            // A curve needs three curve-to records in a row, or the whole result is empty rather
            // than a path cut short. For [move, curve, curve], at i = 1 the value i + 2 = 3 is not
            // below 3.
            const bool whole = i + 2 < points->size() && (*points)[i + 1].kind == CurveTo && (*points)[i + 2].kind == CurveTo;
            if (!whole)
                return {};
            path.cubicTo(p.point, (*points)[i + 1].point, (*points)[i + 2].point);
            // The loop's own increment then moves past the third record.
            i += 2;
            break;
        }
        case Close:
            path.closeSubpath();
            break;
        }
    }
    return path;
}

}  // namespace fmx
