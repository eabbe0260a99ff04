#include "update/versions.h"

#include <limits>

namespace versions {
namespace {
struct Parsed {
    qint64 major = 0;
    qint64 minor = 0;
    qint64 build = 0;
};

// Reads one number in `base` at `i` (leading blanks and a sign allowed, as scanf's %d and %x
// read them); false when no digit is there. Values saturate rather than overflow.
bool readNumber(const QString& s, qsizetype& i, int base, qint64& value)
{
    while (i < s.size() && s.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < s.size() && (s.at(i) == QLatin1Char('-') || s.at(i) == QLatin1Char('+'))) {
        negative = s.at(i) == QLatin1Char('-');
        ++i;
    }
    if (base == 16 && i + 1 < s.size() && s.at(i) == QLatin1Char('0')
        && (s.at(i + 1) == QLatin1Char('x') || s.at(i + 1) == QLatin1Char('X')))
        i += 2;
    qint64 v = 0;
    bool any = false;
    while (i < s.size()) {
        const char16_t c = s.at(i).unicode();
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0)
            break;
        any = true;
        v = v > (std::numeric_limits<qint32>::max() - digit) / base ? std::numeric_limits<qint32>::max()
                                                                    : v * base + digit;
        ++i;
    }
    value = negative ? -v : v;
    return any;
}

// Reads "N.N.N" in the given bases, stopping at the first part that is not there.
int scan(const QString& s, int firstBase, Parsed& p)
{
    p = Parsed();
    qsizetype i = 0;
    qint64* fields[] = {&p.major, &p.minor, &p.build};
    int read = 0;
    for (int f = 0; f < 3; ++f) {
        if (f > 0) {
            if (i >= s.size() || s.at(i) != QLatin1Char('.'))
                break;
            ++i;
        }
        if (!readNumber(s, i, f == 0 ? firstBase : 10, *fields[f]))
            break;
        ++read;
    }
    return read;
}

Parsed parse(const QString& s)
{
    Parsed p;
    if (scan(s, 10, p) == 1)
        scan(s, 16, p);
    return p;
}

// The text after the second "." (up to a further one when `bUpToDot`); empty without one.
QString afterSecondDot(const QString& s, bool bUpToDot)
{
    const qsizetype first = s.indexOf(QLatin1Char('.'));
    const qsizetype second = first < 0 ? -1 : s.indexOf(QLatin1Char('.'), first + 1);
    if (second < 0)
        return {};
    QString rest = s.mid(second + 1);
    if (bUpToDot) {
        const qsizetype third = rest.indexOf(QLatin1Char('.'));
        if (third >= 0)
            rest.truncate(third);
    }
    return rest;
}

int sign(qint64 v)
{
    return v > 0 ? 1 : v < 0 ? -1 : 0;
}
} // namespace

int compareVersions(const QString& a, const QString& b)
{
    const Parsed pa = parse(a);
    const Parsed pb = parse(b);
    if (pa.major != pb.major)
        return sign(pa.major - pb.major);
    const bool dotA = a.contains(QLatin1Char('.'));
    const bool dotB = b.contains(QLatin1Char('.'));
    if (dotA != dotB)
        return dotA ? 1 : -1;
    if (!dotA)
        return 0;
    if (pa.minor != pb.minor)
        return sign(pa.minor - pb.minor);
    const bool emptyA = afterSecondDot(a, false).isEmpty();
    const bool emptyB = afterSecondDot(b, false).isEmpty();
    if (emptyA != emptyB)
        return emptyA ? -1 : 1;
    if (emptyA)
        return 0;
    return sign(pa.build - pb.build);
}

std::optional<RevisionInfo> getLatestNewerRevision(const ProductInfo& product, quint16 iFirmwareVersion)
{
    if (product.lstRevisions.isEmpty())
        return std::nullopt;
    const RevisionInfo* best = &product.lstRevisions.first();
    for (const RevisionInfo& revision : product.lstRevisions) {
        if (compareVersions(revision.strVersion, best->strVersion) > 0)
            best = &revision;
    }
    // The catalogue's 1.2.0 is written as the digits 120 and compared with the pedal's word in
    // hexadecimal (0x0120). Leading zeros of the pedal's text are dropped before the two are
    // brought to the same length: cutting "0120" at its end would compare 120 with 012 and
    // offer every pedal the version it already has.
    const Parsed p = parse(best->strVersion);
    const QString digits
        = QString::number(p.major) + QString::number(p.minor) + afterSecondDot(best->strVersion, true);
    QString current = QStringLiteral("%1").arg(iFirmwareVersion, 4, 16, QLatin1Char('0'));
    while (current.size() > 1 && current.startsWith(QLatin1Char('0')))
        current.remove(0, 1);
    if (digits.size() < current.size())
        current.truncate(digits.size());
    if (compareVersions(digits, current) == 1)
        return *best;
    return std::nullopt;
}
} // namespace versions
