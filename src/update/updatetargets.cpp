/*
 * Reads the update catalogue XML with a streaming reader into a flat product list. Nested loops
 * walk Config, Brand, Family and Product, each ending at its parent's end tag, and carry brand and
 * family down into every product. Any unexpected element throws FormatError, which parse turns
 * into a format error with no products. parse then reads the stream to its end so a cut-short tail
 * still counts as not XML, and findProduct searches the resulting list.
 */
#include "update/updatetargets.h"

#include <QXmlStreamReader>

namespace updatetargets {
namespace {
// A mismatch stops the whole reading: the catalogue is the maker's and is either right or not.
struct FormatError {
    QString strText;
};

QString invalid(const QString& strExpected)
{
    return QStringLiteral("Invalid element encountered. Expecting ") + strExpected;
}

// Reads the next child element of the current one; false at the parent's end.
bool nextChild(QXmlStreamReader& xml)
{
    return xml.readNextStartElement();
}

// Compares case-sensitively and throws on a mismatch; strShown only words the message.
void expect(const QXmlStreamReader& xml, const QString& strName, const QString& strShown)
{
    if (xml.name() != strName)
        throw FormatError {invalid(strShown)};
}

QString attribute(const QXmlStreamReader& xml, const QString& strName, const QString& strDefault = {})
{
    const QXmlStreamAttributes attributes = xml.attributes();
    // An attribute that is present but empty yields empty text, not the default.
    return attributes.hasAttribute(strName) ? attributes.value(strName).toString() : strDefault;
}

int brandOf(const QString& strName)
{
    if (strName == QLatin1String("Sorvane"))
        return 1;
    if (strName == QLatin1String("Velmora"))
        return 2;
    return 0;
}

void readRevisions(QXmlStreamReader& xml, ProductInfo& product)
{
    while (nextChild(xml)) {
        expect(xml, QStringLiteral("Revision"), QStringLiteral("\"Revision\""));
        RevisionInfo revision;
        // Passing the field's own initial value keeps "Unspecified" when the attribute is absent.
        revision.strVersion = attribute(xml, QStringLiteral("Version"), revision.strVersion);
        revision.strReleaseDate = attribute(xml, QStringLiteral("ReleaseDate"), revision.strReleaseDate);
        revision.strImageUrl = attribute(xml, QStringLiteral("ImageUrl"));
        revision.strReleaseNotesUrl = attribute(xml, QStringLiteral("ReleaseNotesUrl"));
        revision.strSpecialPostInstructions = attribute(xml, QStringLiteral("SpecialPostInstructions"));
        product.lstRevisions.append(revision);
        // Leaves the rest of Revision, children included, so the next nextChild call meets its
        // sibling.
        xml.skipCurrentElement();
    }
}

void readPorts(QXmlStreamReader& xml, ProductInfo& product)
{
    while (nextChild(xml)) {
        expect(xml, QStringLiteral("Port"), QStringLiteral("Port"));
        PortInfo port;
        port.strName = attribute(xml, QStringLiteral("Name"));
        bool ok = false;
        const int count = attribute(xml, QStringLiteral("Count")).toInt(&ok);
        // Count is read in decimal: a missing or non-numeric one, such as "0x2", gives 1, while
        // "0" or a negative value is kept.
        port.iCount = ok ? count : 1;
        product.lstPorts.append(port);
        xml.skipCurrentElement();
    }
}

void readProduct(QXmlStreamReader& xml, int iBrand, quint8 iFamily, UpdateTargetsInfo& products)
{
    ProductInfo product;
    product.iBrand = iBrand;
    product.iFamilyId = iFamily;
    product.strName = attribute(xml, QStringLiteral("Name"), product.strName);
    // ProductID="0x1A5" gives 421; without the attribute the default text yields 0x7F.
    product.iProductId = hexValue(attribute(xml, QStringLiteral("ProductID"), QStringLiteral("0x7F")), 0x7F);
    const QString update = attribute(xml, QStringLiteral("UpdateProductID"));
    // Without UpdateProductID the update id copies the product id; hexValue uses that fallback
    // only for blank text, so "zz" gives 0.
    product.iUpdateProductId = update.isEmpty() ? product.iProductId : hexValue(update, product.iProductId);
    product.strSpecialPreInstructions = attribute(xml, QStringLiteral("SpecialPreInstructions"));
    // Revisions and Ports are found by name; other children are the maker's business.
    while (nextChild(xml)) {
        if (xml.name() == QLatin1String("Revisions"))
            readRevisions(xml, product);
        else if (xml.name() == QLatin1String("Ports"))
            readPorts(xml, product);
        else
            xml.skipCurrentElement();
    }
    products.append(product);
}

void readConfig(QXmlStreamReader& xml, UpdateTargetsInfo& products)
{
    expect(xml, QStringLiteral("Config"), QStringLiteral("Config"));
    while (nextChild(xml)) {
        expect(xml, QStringLiteral("Brand"), QStringLiteral("Brand"));
        // Worked out once per Brand and shared by all products beneath it.
        const int brand = brandOf(attribute(xml, QStringLiteral("Name")));
        while (nextChild(xml)) {
            expect(xml, QStringLiteral("Family"), QStringLiteral("Family"));
            // Only the low byte is kept: FamilyID="0x1A5" gives 0xA5.
            const auto family = quint8(
                hexValue(attribute(xml, QStringLiteral("FamilyID"), QStringLiteral("0x7F")), 0x7F) & 0xFF);
            while (nextChild(xml)) {
                expect(xml, QStringLiteral("Product"), QStringLiteral("Product"));
                readProduct(xml, brand, family, products);
            }
        }
    }
}
} // namespace

quint32 hexValue(const QString& strText, quint32 iDefault)
{
    QStringView text = QStringView(strText).trimmed();
    // Blank text is the only case that returns iDefault; "0x" alone yields 0.
    if (text.isEmpty())
        return iDefault;
    if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        text = text.mid(2);
    quint32 value = 0;
    // Each digit shifts four bits in: "1A5" goes 0x1, 0x1A, 0x1A5.
    for (const QChar c : text) {
        const int digit = c.isDigit() ? c.digitValue()
            : (c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f'))
            ? c.toLower().unicode() - 'a' + 10
            : -1;
        // Reading stops at the first non-hex character, so "1a5g" gives 0x1A5 and "g1" gives 0.
        if (digit < 0)
            break;
        value = (value << 4) | quint32(digit); // more than eight digits keep the low 32 bits
    }
    return value;
}

stParsed parse(const QByteArray& data)
{
    stParsed parsed;
    const QString text = QString::fromUtf8(data);
    // Checked before XML parsing so an error page is told apart from a broken catalogue; the match
    // is case-sensitive.
    if (text.startsWith(QLatin1String("<!DOCTYPE HTML"))) {
        parsed.eResult = E_PARSE::E_ERROR_PAGE;
        return parsed;
    }
    QXmlStreamReader xml(text);
    // Empty data, or text with no start element, has no root to read.
    if (!xml.readNextStartElement()) {
        parsed.eResult = E_PARSE::E_NOT_XML;
        return parsed;
    }
    try {
        readConfig(xml, parsed.products);
    } catch (const FormatError& error) {
        parsed.eResult = E_PARSE::E_FORMAT_ERROR;
        parsed.strError = error.strText;
        parsed.products.clear();
        return parsed;
    }
    // Reading on to the end finds a catalogue that was cut short or is not well-formed.
    while (!xml.atEnd())
        xml.readNext();
    // Products read before the error are dropped as well.
    if (xml.hasError()) {
        parsed.eResult = E_PARSE::E_NOT_XML;
        parsed.strError = xml.errorString();
        parsed.products.clear();
        return parsed;
    }
    parsed.eResult = E_PARSE::E_OK;
    return parsed;
}

const ProductInfo* findProduct(const UpdateTargetsInfo& products, quint16 iFamilyId, quint16 iDeviceId)
{
    for (const ProductInfo& product : products) {
        // The family is compared on its low byte, as ProductInfo stores 8 bits, and the device id
        // against iProductId, not iUpdateProductId; the pointer refers into products and is usable
        // only while that list is unchanged.
        if (product.iFamilyId == (iFamilyId & 0xFF) && product.iProductId == iDeviceId)
            return &product;
    }
    return nullptr;
}
} // namespace updatetargets
